#pragma once

#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QPrinter;
class QWidget;

namespace veldra::app {

// The questions the window asks through the platform's dialogs. The window
// asks them through CurrentDialogs(); tests install answers of their own with
// DialogsOverride, so no dialog blocks an offscreen run.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The folder picker: the non-native file dialog made by MakeFolderPicker.
  // The user picks a folder by opening any file in it; returns the opened
  // file's full path, or nothing when the user cancels.
  virtual std::optional<QString> OpenFileInFolder(QWidget* parent, const QString& folder) = 0;

  // The platform's folder browser, starting at `start`; the chosen folder as
  // the browser returns it, or nothing when the user cancels.
  virtual std::optional<QString> ExistingFolder(QWidget* parent, const QString& start) = 0;

  // A save dialog made for one call: the title, the initial folder, the
  // proposed file name, one filter ("CSV (*.csv)"), no default extension. With
  // confirmOverwrite the platform asks before an existing file is replaced.
  // Returns the chosen path, or nothing when the user cancels.
  virtual std::optional<QString> SaveFile(QWidget* parent, const QString& title,
                                          const QString& folder, const QString& proposedName,
                                          const QString& filter, bool confirmOverwrite) = 0;

  // A question with Yes and No, No the default: true for Yes. The platform's
  // message box unless a test answers.
  virtual bool AskYesNo(QWidget* parent, const QString& title, const QString& text);

  // A line of text the user types (a reason): nothing when the user cancels.
  // The platform's input dialog unless a test answers.
  virtual std::optional<QString> AskText(QWidget* parent, const QString& title,
                                         const QString& label);

  // The print dialog for printer: true when the user chose to print (the
  // printer then set up as chosen). The platform's dialog unless a test answers.
  virtual bool SetUpPrinter(QWidget* parent, QPrinter& printer);
};

// The dialogs in use: the platform's, unless a DialogsOverride is alive.
Dialogs& CurrentDialogs();

// Makes `dialogs` the ones in use while this object lives (for tests).
class DialogsOverride {
 public:
  explicit DialogsOverride(Dialogs& dialogs);
  ~DialogsOverride();
  DialogsOverride(const DialogsOverride&) = delete;
  DialogsOverride& operator=(const DialogsOverride&) = delete;

 private:
  Dialogs* previous_;
};

// The folder picker, configured and not yet shown: titled "폴더 선택", not
// native, opening at `folder`, the file name "*.*" and the filter "*.*", no
// validation of a typed name, the file-type box, its label, the file-name box
// and its label hidden.
std::unique_ptr<QFileDialog> MakeFolderPicker(QWidget* parent, const QString& folder);

}  // namespace veldra::app

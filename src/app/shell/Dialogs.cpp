/*
 * Puts the window's questions to the user through Qt's dialogs and lets another Dialogs object
 * answer in their place. CurrentDialogs returns the object `current` points at, or the one
 * PlatformDialogs while it is null; DialogsOverride sets and restores that pointer. The base class
 * has bodies for the yes/no, text and print questions, so an implementation must supply just the
 * three file and folder ones. A cancelled file, folder or text dialog gives nullopt.
 */
#include "app/shell/Dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace veldra::app {

namespace {

// The dialogs of the platform.
class PlatformDialogs : public Dialogs {
 public:
  std::optional<QString> OpenFileInFolder(QWidget* parent, const QString& folder) override {
    const std::unique_ptr<QFileDialog> picker = MakeFolderPicker(parent, folder);
    if (picker->exec() != QDialog::Accepted || picker->selectedFiles().isEmpty())
      return std::nullopt;
    return picker->selectedFiles().first();
  }

  std::optional<QString> ExistingFolder(QWidget* parent, const QString& start) override {
    // The static call has no accepted flag: an empty string is how it reports a cancel.
    const QString folder = QFileDialog::getExistingDirectory(parent, QString(), start);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
  }

  std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& folder,
                                  const QString& proposedName, const QString& filter,
                                  bool confirmOverwrite) override {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString());
    // Qt asks about overwriting by default in save mode, so the option is touched only to turn
    // that off.
    if (!confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
  }
};

// Not owned; null stands for the platform's dialogs.
Dialogs* current = nullptr;

}  // namespace

bool Dialogs::AskYesNo(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setObjectName("OutputQuestion");
  box.setDefaultButton(QMessageBox::No);
  // Leaving the box with Esc counts as No, so true needs an explicit Yes.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> Dialogs::AskText(QWidget* parent, const QString& title,
                                        const QString& label) {
  // Tells an empty line confirmed with OK, returned as an empty string, from a cancel; the text is
  // empty in both cases.
  bool ok = false;
  const QString text =
      QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
  if (!ok) return std::nullopt;
  return text;
}

bool Dialogs::SetUpPrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

Dialogs& CurrentDialogs() {
  static PlatformDialogs platform;
  return current ? *current : platform;
}

// Overrides nest: each remembers the one it replaced, so they must end in reverse order of
// creation, and `dialogs` must outlive its override.
DialogsOverride::DialogsOverride(Dialogs& dialogs) : previous_(current) {
  current = &dialogs;
}
DialogsOverride::~DialogsOverride() {
  current = previous_;
}

std::unique_ptr<QFileDialog> MakeFolderPicker(QWidget* parent, const QString& folder) {
  auto picker = std::make_unique<QFileDialog>(parent, QString::fromUtf8("폴더 선택"), folder);
  picker->setObjectName("FolderPicker");
  // The controls hidden below are child widgets of Qt's own dialog; findChild would not reach
  // those of a native one.
  picker->setOption(QFileDialog::DontUseNativeDialog, true);
  picker->setFileMode(QFileDialog::ExistingFile);
  picker->setAcceptMode(QFileDialog::AcceptOpen);
  picker->setNameFilter("*.*");
  picker->selectFile("*.*");
  // The user opens any file of the folder; what is typed is not checked.
  picker->setOption(QFileDialog::ReadOnly, false);
  // The file-type box and the file-name box with their labels are hidden:
  // what remains is the folder view with its navigation and the buttons.
  for (const char* name : {"fileTypeCombo", "fileTypeLabel", "fileNameEdit", "fileNameLabel"})
    if (QWidget* control = picker->findChild<QWidget*>(name)) control->hide();
  return picker;
}

}  // namespace veldra::app

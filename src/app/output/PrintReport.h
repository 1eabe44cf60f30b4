#pragma once

#include <QObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/output/Report.h"

namespace veldra::app {

class TF_MAIN;

// The report form F_Print: the report's own copy of the table, made by the
// last print command, and the print preview that shows it. A child of the
// main window named "F_Print", made by the first print command and kept
// until the window goes.
class TF_Print : public QObject {
  Q_OBJECT

 public:
  explicit TF_Print(TF_MAIN& owner);

  // The copy of the last print command.
  ReportData data;

  // Shows the preview of data, generated anew; a preview that is open
  // already is generated again and raised. The preview does not block the
  // window: an import or an instrument change may follow while it is open.
  void ShowPreview();
  QPrintPreviewDialog* Preview() const { return preview_; }

  // "Save as PDF..." of the preview's tool bar: the same report, written as a
  // PDF file the user names.
  void SaveAsPdf();

 private:
  // One generation onto the preview's or the chosen printer: the captions of
  // the instrument selected now, the time of now.
  void QuickRep1BeforePrint(QPrinter* printer);

  TF_MAIN& owner_;
  QPrinter printer_;
  QPointer<QPrintPreviewDialog> preview_;
};

}  // namespace veldra::app

// The printed report: the print command, the preview, and the report as a
// PDF file.
#include "app/output/PrintReport.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>

#include "app/output/OutputDialogs.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MainWindow.h"
#include "report/ReportPainter.h"

namespace veldra::app {

namespace {
// The report's lines that hold a well.
int ReportedRows(const ReportData& data) {
  int rows = 0;
  for (const std::string& well : data.ReportWell) rows += well.empty() ? 0 : 1;
  return rows;
}
}  // namespace

TF_Print::TF_Print(TF_MAIN& owner)
    : QObject(&owner), owner_(owner), printer_(QPrinter::HighResolution) {
  setObjectName("F_Print");
  // A4 portrait, one copy, no duplex, all pages, the automatic paper bin; the
  // report places everything on the paper itself, margins included.
  printer_.setPageSize(QPageSize(QPageSize::A4));
  printer_.setPageOrientation(QPageLayout::Portrait);
  printer_.setFullPage(true);
  printer_.setCopyCount(1);
  printer_.setDuplex(QPrinter::DuplexNone);
  printer_.setPrintRange(QPrinter::AllPages);
  printer_.setPaperSource(QPrinter::Auto);
  printer_.setDocName("Result Report");
}

void TF_Print::QuickRep1BeforePrint(QPrinter* printer) {
  report::PaintReport(*printer, data, data.Instrument, report::ReportGenerationTime());
}

void TF_Print::ShowPreview() {
  if (!preview_) {
    preview_ = new QPrintPreviewDialog(&printer_, &owner_);
    preview_->setObjectName("QuickRep1Preview");
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    preview_->setWindowModality(Qt::NonModal);
    preview_->setWindowTitle("Result Report");
    preview_->resize(900, 1000);
    connect(preview_, &QPrintPreviewDialog::paintRequested, this,
            Guarded([this](QPrinter* printer) { QuickRep1BeforePrint(printer); }));
    if (auto* toolBar = preview_->findChild<QToolBar*>()) {
      toolBar->addSeparator();
      QAction* pdf = toolBar->addAction("Save as PDF...");
      pdf->setObjectName("SaveAsPdf");
      pdf->setToolTip("Save as PDF");
      connect(pdf, &QAction::triggered, this, Guarded([this](bool) { SaveAsPdf(); }));
    }
    preview_->show();
  } else {
    // The copy changed: generate it again into the open preview.
    for (auto* widget : preview_->findChildren<QPrintPreviewWidget*>()) widget->updatePreview();
    preview_->raise();
    preview_->activateWindow();
  }
}

void TF_Print::SaveAsPdf() {
  const std::optional<std::string> path =
      AskOutputFile(preview_ ? static_cast<QWidget*>(preview_) : &owner_, owner_.settings(),
                    data.FileName, "Save as PDF", "pdf", true);
  if (!path) return;
  report::WriteReportPdf(data, data.Instrument, *path);
  owner_.ShowSaved(ReportedRows(data), *path);
}

// The print command: copies the table into the report form's data and shows
// the preview, from which the user prints.
void TF_MAIN::btnPrintClick() {
  if (!ConfirmOutput("Print", "Print anyway?")) return;
  auto* form = findChild<TF_Print*>("F_Print", Qt::FindDirectChildrenOnly);
  if (form == nullptr) form = new TF_Print(*this);
  form->data = CopyReportData(data_);
  form->ShowPreview();
}

// FILE > SAVE AS PDF: the report of the table as it is now, without the preview.
void TF_MAIN::PDFClick() {
  if (!ConfirmOutput("Save as PDF", "Save the report anyway?")) return;
  const ReportData shown = CopyReportData(data_);
  const std::optional<std::string> path =
      AskOutputFile(this, settings_, shown.FileName, "Save as PDF", "pdf", true);
  if (!path) return;
  report::WriteReportPdf(shown, shown.Instrument, *path);
  ShowSaved(ReportedRows(shown), *path);
}

}  // namespace veldra::app

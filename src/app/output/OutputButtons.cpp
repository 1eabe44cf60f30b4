// The output buttons of the header strip: CSV, Excel and print.
#include <QFile>
#include <QFrame>
#include <QToolButton>

#include "app/output/OutputDialogs.h"
#include "app/shell/Artwork.h"
#include "app/shell/Dialogs.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Panels.h"
#include "app/views/GridView.h"
#include "core/output/CsvExport.h"
#include "core/output/ExportTarget.h"
#include "core/output/ResultExport.h"
#include "qt/CoreQt.h"

namespace veldra::app {

QWidget* TF_MAIN::BuildOutputButtons(QWidget* parent) {
  QFrame* panel = MakePanel("Panel16", parent, QColor(89, 139, 191));
  panel->setFixedWidth(294);
  auto button = [panel](const char* name, const QPixmap& picture, const char* tip, int x) {
    auto* b = new QToolButton(panel);
    b->setObjectName(name);
    b->setIcon(QIcon(picture));
    b->setIconSize(picture.size());
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setGeometry(x, 0, 98, 47);
    return b;
  };
  QToolButton* csv = button("SpeedButton1", CsvButtonPixmap(32), "Export CSV", 0);
  QToolButton* xls = button("btnXls", ExcelButtonPixmap(31), "Export Excel", 98);
  QToolButton* print = button("btnPrt", PrinterButtonPixmap(32), "Print", 196);
  connect(csv, &QToolButton::clicked, this, Guarded([this](bool) { btnCSVClick(); }));
  connect(xls, &QToolButton::clicked, this, Guarded([this](bool) { btnXLSClick(); }));
  connect(print, &QToolButton::clicked, this, Guarded([this](bool) { btnPrintClick(); }));
  return panel;
}

// The platform asks before an existing file is replaced: the CSV file would
// replace it whole. See docs/decisions.md, "The CSV export asks before it
// replaces a file".
void TF_MAIN::btnCSVClick() {
  if (!ConfirmOutput("Export CSV", "Export anyway?")) return;
  const std::optional<std::string> path =
      AskOutputFile(this, settings_, data_.ExperimentFileName, "Export CSV", "csv", true);
  if (!path) return;
  WriteCsvFile(*path, CsvText(data_.gdIf.Grid()));
  ShowSaved(data_.gdIf.DataRowCount(), *path);
}

// No question when the file exists: the table is appended as a new sheet.
// An instrument's export is refused and the dialog opens again: see
// docs/decisions.md, "The Excel export never writes into an instrument's export".
void TF_MAIN::btnXLSClick() {
  if (!ConfirmOutput("Export Excel", "Export anyway?")) return;
  for (;;) {
    const std::optional<std::string> path =
        AskOutputFile(this, settings_, data_.ExperimentFileName, "Export Excel", "xls", false);
    if (!path) return;
    if (const auto refusal =
            ExcelExportRefusal(*path, {data_.resultWorkbook, data_.curveWorkbook})) {
      ShowErrorBox(FromNarrow(*refusal));
      continue;
    }
    ExportResultTableToXls(data_.gdIf.Grid(), *path, gdIf_->ShownWidths());
    ShowSaved(data_.gdIf.DataRowCount(), *path);
    return;
  }
}

// A run that is not the assay's is exported or printed only when the user
// says so; No is the default. See docs/decisions.md, "A run that is not the
// assay's".
bool TF_MAIN::ConfirmOutput(const char* title, const char* anyway) {
  const std::optional<std::string> question = OutputQuestion(data_.assay, anyway);
  return !question || CurrentDialogs().AskYesNo(this, title, FromNarrow(*question));
}

void TF_MAIN::ShowSaved(int rows, const std::string& path) {
  // The whole path: the user sees where the file went, whatever the dialog
  // proposed (docs/decisions.md, "The window says what it saved and what it
  // shows").
  data_.messageLine =
      "Saved " + std::to_string(rows) + (rows == 1 ? " row to " : " rows to ") + path;
  ApplyChanges(Change::MessageLine);
}

}  // namespace veldra::app

#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/data/ViewGrids.h"
#include "core/interpretation/CurveCheck.h"
#include "core/table/AssayCheck.h"
#include "core/table/InstrumentFamily.h"
#include "core/table/ResultTable.h"
#include "core/workbook/TextGrid.h"
#include "core/workbook/WorkbookLoader.h"
#include "core/workbook/WorkbookView.h"

namespace veldra {

// The data of the main window, by the names of the window's components: the
// result table, the workbook views the imports fill, the plate map, the raw
// rows and curves, the result-set list, the reference table and its imported
// sheet, the experiment's file name, the message line, the instrument and the
// state of the result list. It holds data only: the operations that decide on
// it are free functions of their subsystem (import, views, navigation, output,
// shell) that take it and return the Changes they made. The window shows it
// and holds no data of its own.
struct ViewerData {
  ViewerData();
  ViewerData(const ViewerData&) = delete;
  ViewerData& operator=(const ViewerData&) = delete;

  ResultTable gdIf;
  ResultListState gdIfState;
  WorkbookView gdWbFlex;  // CFX96 Quantification Summary
  WorkbookView gdGXls;    // CFX96 Amplification Results, or the AB "Results" sheet
  WorkbookView gdBook2;   // AB "Amplification Data"
  TextGrid gdXls1;        // the window's own work grid, before any CFX96 import
  PlateMap gdHole;
  RawGrid gdRaw;
  ChartSeries chart;
  TextGrid gdList;  // result-set list: Summary, Amplification
  int gdListRow = 1;
  TextGrid gdTemp;   // the reference sheet as imported
  TextGrid gdRefer;  // the reference table shown
  std::string ExperimentFileName;
  std::string messageLine;
  // The workbooks the run on screen was read from: its results (the CFX96
  // Summary, the AB 7500 workbook) and its curves; empty before a run and
  // whenever the result table is reset.
  std::string resultWorkbook;
  std::string curveWorkbook;
  SelectedInstrument instrument;
  // The instrument the run in gdIf was read with, set by the import that fills
  // the table: the run's views go by it (and by resultWorkbook), whatever the
  // combo box selects later. See docs/decisions.md, "The screen names the
  // instrument the run was read with".
  SelectedInstrument runInstrument;
  // How the run in gdIf compares with the assay, set by the import that
  // fills the table; unchecked while the table holds no run.
  AssayCheck assay;
  // The curve checks of the run in gdIf by well: RdRp, E, IC (CheckRunCurves);
  // empty before a run is checked and whenever the result table is reset.
  std::map<std::string, std::array<CurveCheck, 3>> curveChecks;

  // The workbook object, made by the first CFX96 load that needs it.
  std::unique_ptr<WorkbookFile> workbook;

  // Told when a long operation starts (true) and ends (false), on every way
  // out: the window shows the hourglass cursor meanwhile.
  std::function<void(bool busy)> onBusy;
};

// The instrument whose run the views show: the one the run in the result
// table was read with, or the selected one while the table holds no run.
const SelectedInstrument& ShownInstrument(const ViewerData& data);

// The workbook the shown run was read from; empty while the table holds no run.
std::string ShownRunPath(const ViewerData& data);

// The reference table gdRefer as it starts: 6 columns by 10 rows (a header
// and 9 rows), the header CASE, RdRp, E, IC, Result, Comment. It grows when
// the reference sheet has more rows (CopyReferenceRows).
TextGrid MakeReferenceTable();

}  // namespace veldra

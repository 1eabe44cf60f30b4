#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <optional>

#include "app/shell/CommandLine.h"
#include "core/data/Changes.h"
#include "core/data/Color.h"
#include "core/data/ViewerData.h"
#include "core/settings/GlobalVar.h"
#include "core/shell/InstrumentSelection.h"
#include "core/workbook/TextGrid.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTabBar;
class QToolButton;

namespace veldra::app {

class CurveChart;
class FolderTree;
class PathPanel;
class GridView;
class WorkbookGrid;

// The main window F_Main. It holds the widgets and shows the core's
// ViewerData; a handler reads the event, calls core operations and applies
// the Changes they report to just the views that show them.
// Every widget carries its component name as object name.
class TF_MAIN : public QMainWindow {
  Q_OBJECT

 public:
  explicit TF_MAIN(TGlobalVar& settings, QWidget* parent = nullptr);
  ~TF_MAIN() override;

  ViewerData& data() { return data_; }
  TGlobalVar& settings() { return settings_; }

  // TF_MAIN's methods are grouped by the file that defines them;
  // docs/glossary.md says what each classic name is.

  // --- src/app/shell/MainWindow.cpp: the show sequence, the instrument, HELP,
  // the clearing steps of an instrument change, the views' updates ---
  void FormShow();
  void cmbxINMChange();
  void AC1Click() { EquipmentClick(0); }
  void AC2Click() { EquipmentClick(1); }
  void AC3Click() { EquipmentClick(2); }
  void Debug1Click();
  void VERSION1Click();
  void CLOSE1Click();
  void ClearResultList();
  void ClearPlateMap();
  void ClearChartSeries();
  // Updates the views that show what changed.
  void ApplyChanges(Changes changes);
  // The run strip above the result list, from the result table.
  void ShowRunStrip();
  // The window title: the file of the shown run, then the program's name.
  void ShowWindowTitle();

  // --- src/app/navigation/FolderBrowsing.cpp: the result root, the tree, the
  // result-set list, drops and command lines ---
  void shtv1Change(const QString& path);
  void shtv1DblClick(const QString& path);
  void pnPathDblClick();
  void N2Click() { pnPathDblClick(); }
  void N4Click();
  // FILE > RECENT: one entry per recent result root; choosing one opens it
  // as OPEN opens a chosen root.
  void FillRecentMenu(QMenu* menu);
  void RecentClick(const QString& root);
  // Makes folder the result root: the path panel, the result-set list and
  // the tree show it, and it becomes the newest recent root.
  void OpenResultRoot(const QString& folder);
  // The result root: the folder tree's root.
  QString ResultRoot() const;
  void EXPORT3Click();
  // A right click on the tree: the item it applies to and where the menu goes.
  void shtv1MouseUp(const QString& path, const QPoint& globalPos);
  void nmpOpenClick();
  // A double click on row `row` of the result-set list (1 = first data row):
  // the CFX96 import opens the run of its Summary, whatever instrument is
  // chosen, as "열기" does.
  void gdListDblClick(int row);
  void RefreshTreeClick();
  // The folder picker: on confirmation `path` becomes the chosen folder with
  // its trailing separator and the result is true.
  bool SelectFolder(QString& path);
  // Opens a run named outside the tree (a drop, the command line) as a double
  // click on it would: the first of paths; the message line says when there
  // were more.
  void OpenDroppedItems(const QStringList& paths);
  // What the command line asks for once the show sequence has run: an
  // instrument to choose (-1: none) and the items named (the first opened).
  void SetStartupRequest(const ViewerArguments& request);
  // What a second start's command line asks for: the window comes to the
  // front and carries it out as its own command line's.
  void TakeRequestOfAnotherStart(const ViewerArguments& request);
  QString popupPath() const { return popupPath_; }

  // --- src/app/history/HistoryWindow.cpp ---
  // FILE > HISTORY: the history window of the result root, not modal.
  void HISTORYClick();
  // Opens a run the history window names (its path) as a drop would.
  void OpenHistoryRun(const QString& path);

  // --- src/app/output/OutputButtons.cpp: the exports ---
  // A save dialog made for the call, then the all-or-nothing write.
  // EXPORTClick is FILE > EXPORT.
  void btnCSVClick();
  void btnXLSClick();
  void EXPORTClick() { btnXLSClick(); }
  // "Saved 96 rows to <path>" on the message line after an export.
  void ShowSaved(int rows, const std::string& path);
  // Before an output of a run that is not the assay's: asks (No by default)
  // whether to go on; true for a run that matches.
  bool ConfirmOutput(const char* title, const char* anyway);

  // --- src/app/output/PrintReport.cpp: the printed report ---
  // The print command copies the table into the report form F_Print (a
  // TF_Print child of the window, made by the first print command) and shows
  // its preview; PRINTClick is FILE > PRINT. PDFClick (FILE > SAVE AS PDF)
  // writes the same report as a PDF file.
  void btnPrintClick();
  void PRINTClick() { btnPrintClick(); }
  void PDFClick();

  // --- src/app/views/ResultViews.cpp: the result list, the plate map, the
  // raw rows ---
  // The result list gdIf: the font colour and the alignment of a cell, a
  // click on a cell (row 0 the header), a move of the current cell (by mouse,
  // by keyboard or set by the program) and a change of the selected rows.
  std::optional<Color> gdIfGetCellColor(int col, int row) const;
  Qt::Alignment gdIfGetAlignment(int col, int row) const;
  void gdIfClickCell(int row, int col);
  void gdIfClick();
  void gdIfSelectionChanged(int top, int bottom);
  // A click on a cell of the plate map gdHole (row 0 the header row, col 0
  // the row headers).
  void gdHoleClickCell(int row, int col);
  // Ctrl+C on the result list: the selected rows with the header, as text.
  void gdIfCopy();
  // The looks and signals of the result list, the plate map and the raw rows.
  void WireResultViews();
  // Shows gdIfState in the list: its current row, its selected rows.
  void ShowResultListState();
  // The sort indicator of the list's header, from gdIfState, or none.
  void ShowSortIndicator(bool shown);

 protected:
  void showEvent(QShowEvent* event) override;            // MainWindow.cpp
  void dragEnterEvent(QDragEnterEvent* event) override;  // FolderBrowsing.cpp
  void dropEvent(QDropEvent* event) override;            // FolderBrowsing.cpp

 private:
  void BuildMenu();                              // MainMenu.cpp
  QWidget* BuildOutputButtons(QWidget* parent);  // OutputButtons.cpp
  // The rest: MainWindow.cpp, but where named.
  QWidget* BuildHeaderStrip();
  QWidget* BuildInstrumentGroup(QWidget* parent);
  QWidget* BuildCounterStrip(QWidget* parent);
  QWidget* BuildBanner(QWidget* parent);
  QWidget* BuildLeftColumn();
  QWidget* BuildCentre();
  QWidget* BuildRightColumn();
  void WireCore();

  void EquipmentClick(int item);
  void cmbxINMTextEdited(const QString& text);
  void ShowInstrumentLook(const InstrumentLook& look);
  // Runs core operations and applies what they changed. When an operation
  // fails half-way, every view is updated before the error goes on to the
  // error box, so nothing on the screen disagrees with the data.
  void RunOperations(const std::function<Changes()>& operations);

  TGlobalVar& settings_;
  ViewerData data_;
  bool shown_ = false;

  // menu
  QAction* AC1_ = nullptr;
  QAction* AC2_ = nullptr;
  QAction* AC3_ = nullptr;
  QAction* Debug1_ = nullptr;
  QAction* VERSION1_ = nullptr;
  QAction* CLOSE1_ = nullptr;
  // header strip
  QComboBox* cmbxINM_ = nullptr;
  QLineEdit* edINM_ = nullptr;
  QFrame* PnCnt_ = nullptr;
  QLabel* TNCNT_ = nullptr;
  QLabel* TPcnt_ = nullptr;
  // left column
  PathPanel* pnPath_ = nullptr;
  QAction* nmpOpen_ = nullptr;
  QMenu* PopupMenu1_ = nullptr;
  QString popupPath_;          // the item the popup menu was opened for
  QString lastBrowsedFolder_;  // where FILE > PATH's browser opens next
  ViewerArguments startupRequest_;
  // FolderBrowsing.cpp: the command line's and a second start's requests.
  void RunStartupRequest();
  void RunRequest(const ViewerArguments& request);
  void OpenNamedItems(const QStringList& paths, const char* howNamed);
  FolderTree* shtv1_ = nullptr;
  GridView* gdList_ = nullptr;
  // centre
  GridView* gdIf_ = nullptr;
  QFrame* pnTemp_ = nullptr;
  GridView* gdXls1View_ = nullptr;
  GridView* gdTempView_ = nullptr;
  WorkbookGrid* gdGXls_ = nullptr;
  WorkbookGrid* gdWbFlex_ = nullptr;
  GridView* gdReferView_ = nullptr;
  WorkbookGrid* gdBook2_ = nullptr;
  QPlainTextEdit* Memo1_ = nullptr;
  // right column
  GridView* gdHole_ = nullptr;
  CurveChart* Chart1_ = nullptr;
  GridView* gdRaw_ = nullptr;
  // status bar
  QLabel* messageLine_ = nullptr;
  QLabel* runStrip_ = nullptr;
};

}  // namespace veldra::app

#pragma once

#include <QMainWindow>
#include <array>
#include <functional>

#include "core/data/Changes.h"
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

  // --- handlers ---
  void FormShow();
  void cmbxINMChange();
  void AC1Click() { EquipmentClick(0); }
  void AC2Click() { EquipmentClick(1); }
  void AC3Click() { EquipmentClick(2); }
  void Debug1Click();
  void VERSION1Click();
  void CLOSE1Click();
  void shtv1Change(const QString& path);
  void shtv1DblClick(const QString& path);

  // --- output ---
  // The exports (src/app/output/OutputButtons.cpp): a save dialog made for the
  // call, then the all-or-nothing write. EXPORTClick is FILE > EXPORT.
  void btnCSVClick();
  void btnXLSClick();
  void EXPORTClick() { btnXLSClick(); }
  // The printed report (src/app/output/PrintReport.cpp): the print command
  // copies the table into the report form F_Print (a TF_Print child of the
  // window, made by the first print command) and shows its preview; PRINTClick
  // is FILE > PRINT. PDFClick (FILE > SAVE AS PDF) writes the same report as a
  // PDF file.
  void btnPrintClick();
  void PRINTClick() { btnPrintClick(); }
  void PDFClick();

  // --- the clearing steps of an instrument change ---
  void ClearResultList();
  void ClearPlateMap();
  void ClearChartSeries();

  // Updates the views that show what changed.
  void ApplyChanges(Changes changes);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenu();
  QWidget* BuildHeaderStrip();
  QWidget* BuildOutputButtons(QWidget* parent);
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
  QLabel* pnPath_ = nullptr;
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
};

}  // namespace veldra::app

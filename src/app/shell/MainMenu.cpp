// The main menu MainMenu1 of the main window.
#include <QMenu>
#include <QMenuBar>

#include "app/shell/ErrorReport.h"
#include "app/shell/MainWindow.h"

namespace veldra::app {

namespace {

// A menu and its menuAction are two objects; both get the name, so a search by object name finds
// either type.
QMenu* TopEntry(QMenuBar* bar, const char* name, const char* caption) {
  QMenu* menu = bar->addMenu(caption);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  return menu;
}

// The menu owns the new action, so a caller that needs no connection may drop the pointer.
QAction* Entry(QMenu* menu, const char* name, const char* caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

QAction* Separator(QMenu* menu, const char* name) {
  QAction* action = menu->addSeparator();
  action->setObjectName(name);
  return action;
}

// Qt flips the check mark before it emits triggered, so a handler that reads isChecked sees the
// new state.
QAction* CheckEntry(QMenu* menu, const char* name, const char* caption) {
  QAction* action = Entry(menu, name, caption);
  action->setCheckable(true);
  return action;
}

}  // namespace

// The constructor calls this before it builds the panels, so the actions exist by the time
// ShowInstrumentLook sets their marks. The handlers use widgets made later, which is fine because
// they run only once an entry is triggered.
void TF_MAIN::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  QMenu* file = TopEntry(bar, "N1", "FILE");
  QAction* open = Entry(file, "N2", "OPEN");
  Separator(file, "N3");
  QAction* path = Entry(file, "N4", "PATH");
  // The result roots chosen last with OPEN or PATH, listed when the menu opens.
  QMenu* recent = file->addMenu("RECENT");
  recent->setObjectName("RECENT");
  recent->menuAction()->setObjectName("RECENT");
  // Filled at each opening, so folders chosen since the last one are listed.
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { FillRecentMenu(recent); });
  QAction* history = Entry(file, "HISTORY", "HISTORY");
  Separator(file, "PRINT1");
  QAction* print = Entry(file, "PRINT", "PRINT");
  QAction* pdf = Entry(file, "PDF", "SAVE AS PDF");
  Separator(file, "N10");
  QAction* exportXls = Entry(file, "EXPORT", "EXPORT");
  Separator(file, "N11");
  CLOSE1_ = Entry(file, "CLOSE1", "CLOSE");

  QMenu* setup = TopEntry(bar, "N8", "  SETUP");
  // TopEntry adds to the menu bar only, so a submenu gets its two object names by hand.
  QMenu* equipment = setup->addMenu("EQUIPMENT");
  equipment->setObjectName("N9");
  equipment->menuAction()->setObjectName("N9");
  // These three share no exclusive action group: EquipmentClick unticks the others, and
  // ShowInstrumentLook then sets all three marks. Their order must match the combo box's items,
  // since EquipmentClick uses one number for both: item 1 is AC2_ and combo index 1.
  AC1_ = CheckEntry(equipment, "AC1", "CFX96");
  AC2_ = CheckEntry(equipment, "AC2", "AB 7500");
  AC3_ = CheckEntry(equipment, "AC3", "AB Fast 7500");
  Separator(setup, "N7");
  QMenu* language = setup->addMenu("LANGUAGE");
  language->setObjectName("LANGAGE1");
  language->menuAction()->setObjectName("LANGAGE1");
  Entry(language, "ENGLISH1", "ENGLISH");
  Separator(setup, "N12");
  QAction* exportPath = Entry(setup, "EXPORT3", "EXPORT PATH");
  Separator(setup, "Spanish1");

  QMenu* help = TopEntry(bar, "HELP1", "  HELP");
  VERSION1_ = Entry(help, "VERSION1", "VERSION");
  Debug1_ = CheckEntry(help, "Debug1", "Debug");

  // Guarded keeps a handler's std::exception from escaping into Qt's event loop and shows it in
  // the error box. The signal is triggered, not toggled, because setChecked does not emit it:
  // marking an entry from code starts no handler.
  connect(open, &QAction::triggered, this, Guarded([this](bool) { N2Click(); }));
  connect(path, &QAction::triggered, this, Guarded([this](bool) { N4Click(); }));
  connect(history, &QAction::triggered, this, Guarded([this](bool) { HISTORYClick(); }));
  connect(exportPath, &QAction::triggered, this, Guarded([this](bool) { EXPORT3Click(); }));
  connect(print, &QAction::triggered, this, Guarded([this](bool) { PRINTClick(); }));
  connect(pdf, &QAction::triggered, this, Guarded([this](bool) { PDFClick(); }));
  connect(exportXls, &QAction::triggered, this, Guarded([this](bool) { EXPORTClick(); }));
  connect(CLOSE1_, &QAction::triggered, this, Guarded([this](bool) { CLOSE1Click(); }));
  connect(AC1_, &QAction::triggered, this, Guarded([this](bool) { AC1Click(); }));
  connect(AC2_, &QAction::triggered, this, Guarded([this](bool) { AC2Click(); }));
  connect(AC3_, &QAction::triggered, this, Guarded([this](bool) { AC3Click(); }));
  connect(VERSION1_, &QAction::triggered, this, Guarded([this](bool) { VERSION1Click(); }));
  // The first click ticks the entry, so Debug1Click reads true and shows the Debug view's panels;
  // the next one hides them.
  connect(Debug1_, &QAction::triggered, this, Guarded([this](bool) { Debug1Click(); }));
}

}  // namespace veldra::app

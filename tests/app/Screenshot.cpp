// app_screenshot SETTINGS_FOLDER OUT.png [RESULT_ITEM [WELL]]: shows the main
// window for the settings and reference table in SETTINGS_FOLDER, opens
// RESULT_ITEM as a double click in the folder tree does, chooses WELL as a
// click on its plate cell does, and saves a picture of the
// window (of the whole screen when VELDRA_SHOT_SCREEN is set, to see where the
// window lies). Used for the README's screenshot; not a test.
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <iostream>

#include "app/shell/Application.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MainWindow.h"
#include "core/settings/GlobalVar.h"
#include "core/views/PlateMap.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: app_screenshot SETTINGS_FOLDER OUT.png [RESULT_ITEM [WELL]]\n";
    return 2;
  }
  veldra::app::Application app(argc, argv);
  veldra::TGlobalVar settings(QFile::encodeName(argv[1]).toStdString());
  veldra::app::TF_MAIN window(settings);
  window.show();
  const QString out = QString::fromLocal8Bit(argv[2]);
  const QString item = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  const std::string well = argc > 4 ? argv[4] : "";
  int status = 1;
  QTimer::singleShot(1500, &window, [&] {
    if (!item.isEmpty()) veldra::app::RunGuarded([&] { window.shtv1DblClick(item); });
    if (const auto cell = veldra::WellToCell(well))
      veldra::app::RunGuarded([&] { window.gdHoleClickCell(cell->second, cell->first); });
    QTimer::singleShot(1000, &window, [&] {
      const QPixmap picture = qEnvironmentVariableIsSet("VELDRA_SHOT_SCREEN")
                                  ? window.screen()->grabWindow(0)
                                  : window.grab();
      status = picture.save(out) ? 0 : 1;
      window.close();
    });
  });
  app.exec();
  return status;
}

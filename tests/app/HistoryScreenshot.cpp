// app_history_screenshot SETTINGS_FOLDER OUT.png [SERIES]: shows the main
// window for the settings in SETTINGS_FOLDER (its result root the archive),
// opens FILE > HISTORY, waits for the archive's update, chooses the series
// (0 PC RdRp .. 3 NC IC), excludes the point of the fifth run (the reason
// answered here) and saves a picture of the history window. Used for
// the README's screenshot (under Xvfb); not a test.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTimer>
#include <iostream>

#include "app/history/HistoryWindow.h"
#include "app/shell/Application.h"
#include "app/shell/Dialogs.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MainWindow.h"
#include "core/settings/GlobalVar.h"

namespace {
// Answers the reason of the exclusion; asks nothing else.
class Answers : public veldra::app::Dialogs {
 public:
  std::optional<QString> OpenFileInFolder(QWidget*, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ExistingFolder(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                  const QString&, bool) override {
    return std::nullopt;
  }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&) override {
    return QString("PC tube thawed twice");
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: app_history_screenshot SETTINGS_FOLDER OUT.png [SERIES]\n";
    return 2;
  }
  veldra::app::Application app(argc, argv);
  veldra::TGlobalVar settings(QFile::encodeName(argv[1]).toStdString());
  veldra::app::TF_MAIN window(settings);
  window.show();
  const QString out = QString::fromLocal8Bit(argv[2]);
  const int series = argc > 3 ? std::atoi(argv[3]) : 0;
  int status = 1;
  Answers answers;
  veldra::app::DialogsOverride use(answers);
  QTimer::singleShot(1000, &window, [&] {
    veldra::app::RunGuarded([&] { window.HISTORYClick(); });
    auto* history = window.findChild<veldra::app::HistoryWindow*>("F_History");
    if (!history) {
      window.close();
      return;
    }
    auto shoot = [&, history] {
      history->ShowSeries(series);
      if (history->Runs().size() > 4 && history->Exclusions().empty()) {
        history->SelectRun(4);
        veldra::app::RunGuarded([&] { history->btnExcludeClick(); });
      }
      history->SelectRun(int(history->Runs().size()) - 1);
      QTimer::singleShot(800, &window, [&, history] {
        status = history->grab().save(out) ? 0 : 1;
        window.close();
        QApplication::quit();
      });
    };
    if (history->Updated())
      shoot();
    else
      QObject::connect(history, &veldra::app::HistoryWindow::updateFinished, &window, shoot);
  });
  app.exec();
  return status;
}

#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

namespace veldra::app {

// Makes SIGTERM and SIGINT a request to close the main window, the same close
// as the CLOSE menu entry, so the settings are written as at every shutdown.
// Call it first thing: a request that comes before the window exists waits
// until a SignalBridge hands it on. The handler only writes a byte to a pipe.
// Does nothing on Windows.
void CatchTerminationSignals();

// Closes `window` when a termination request arrives, in the event loop. It
// belongs to the application, not to the window: a box shown at shutdown,
// after the window has gone (the settings could not be written), must not
// keep the program from ending either.
class SignalBridge : public QObject {
  Q_OBJECT

 public:
  explicit SignalBridge(QWidget* window);

 private:
  QPointer<QWidget> window_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace veldra::app

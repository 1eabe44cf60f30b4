#include "app/shell/SignalBridge.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include "app/shell/ErrorReport.h"

#ifndef _WIN32
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace veldra::app {

#ifndef _WIN32
namespace {

// Kept open for the life of the process.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

// SIGTERM and SIGINT close the window as CLOSE does, so the settings are saved;
// see docs/decisions.md, "Termination signals close like CLOSE".
void CatchTerminationSignals() {
  if (signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  ::fcntl(signalPipe[1], F_SETFL, ::fcntl(signalPipe[1], F_GETFL) | O_NONBLOCK);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

SignalBridge::SignalBridge(QWidget* window) : QObject(qApp), window_(window) {
  if (signalPipe[0] < 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buffer[16];
    [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], buffer, sizeof buffer);
    // A message box waiting for its OK would keep the program alive after
    // the window has gone: such boxes are dismissed, and none opens any more
    // (the handler a dismissed box returns to may want to show the next).
    RefuseMessageBoxes();
    while (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
      else
        modal->close();
      if (QApplication::activeModalWidget() == modal) break;
    }
    if (window_) window_->close();
    // Whatever other window is still open (the report's preview), the event
    // loop ends; the settings are written after it, as at every shutdown.
    QApplication::quit();
  });
}
#else
void CatchTerminationSignals() {}
SignalBridge::SignalBridge(QWidget* window) : QObject(qApp), window_(window) {}
#endif

}  // namespace veldra::app

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "app/shell/CommandLine.h"

class QLocalServer;
class QLocalSocket;

namespace veldra::app {

// How a second start hands its command line to the running window: over a
// local socket (a named pipe on Windows) private to the user, named by
// platform::InstanceChannelName. The second start sends one request, a
// length and EncodeViewerArguments' bytes; the window answers one byte once
// it has the request and then carries it out. See docs/decisions.md, "Two
// starts at once: one window".

// The running window's end: reads each request and hands it to onRequest in
// the event loop, after the sender has its answer.
class InstanceServer : public QObject {
  Q_OBJECT

 public:
  InstanceServer(const QString& name, std::function<void(const ViewerArguments&)> onRequest,
                 QObject* parent = nullptr);
  bool IsListening() const;

 private:
  void Read(QLocalSocket* socket);

  QLocalServer* server_;
  std::function<void(const ViewerArguments&)> onRequest_;
};

// The second start's end: sends request to the window listening under name,
// trying again for up to timeoutMs while that window is still starting.
// Whether the window took it.
bool SendToRunningInstance(const QString& name, const ViewerArguments& request, int timeoutMs);

}  // namespace veldra::app

#include "app/shell/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>

namespace veldra::app {

namespace {
// A request longer than this is no request of ours.
constexpr quint32 kMaxRequestBytes = 1u << 20;
constexpr char kTaken = 'K';
}  // namespace

InstanceServer::InstanceServer(const QString& name,
                               std::function<void(const ViewerArguments&)> onRequest,
                               QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), onRequest_(std::move(onRequest)) {
  if (name.isEmpty()) return;
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // Only the instance holding the marker gets here: a channel left by one
  // that ended without closing it is stale.
  QLocalServer::removeServer(name);
  if (!server_->listen(name)) return;
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      // A sender that never finishes its request is dropped.
      QTimer::singleShot(10000, socket, [socket] { socket->abort(); });
      Read(socket);
    }
  });
}

bool InstanceServer::IsListening() const {
  return server_->isListening();
}

void InstanceServer::Read(QLocalSocket* socket) {
  if (socket->bytesAvailable() < 4) return;
  quint32 length = 0;
  socket->peek(reinterpret_cast<char*>(&length), 4);
  length = qFromBigEndian(length);
  if (length > kMaxRequestBytes) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < 4 + static_cast<qint64>(length)) return;
  socket->skip(4);
  const std::optional<ViewerArguments> request = DecodeViewerArguments(socket->read(length));
  if (!request) {
    socket->abort();
    return;
  }
  socket->write(&kTaken, 1);
  socket->flush();
  // Carried out in the event loop, so that an error box it may show does
  // not hold the sender up.
  QTimer::singleShot(0, this, [this, request = *request] { onRequest_(request); });
}

bool SendToRunningInstance(const QString& name, const ViewerArguments& request, int timeoutMs) {
  if (name.isEmpty()) return false;
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(name);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
      break;
    if (deadline.hasExpired()) return false;
    // The window is still starting: its channel is not open yet.
    QThread::msleep(100);
  }
  const QByteArray message = EncodeViewerArguments(request);
  const quint32 length = qToBigEndian(static_cast<quint32>(message.size()));
  socket.write(reinterpret_cast<const char*>(&length), 4);
  socket.write(message);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(
            static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
      return false;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
      return false;
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kTaken;
}

}  // namespace veldra::app

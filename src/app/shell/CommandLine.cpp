#include "app/shell/CommandLine.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>

#include "core/table/InstrumentFamily.h"

namespace veldra::app {

namespace {
// The first word of a request: the message's kind and its version.
constexpr quint32 kRequestMagic = 0x56524131;  // "VRA1"
// More paths than a desktop hands over at once are not a request.
constexpr qsizetype kMaxRequestPaths = 4096;
}  // namespace

std::optional<ViewerArguments> ParseViewerArguments(const QStringList& arguments) {
  ViewerArguments parsed;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == "--instrument") {
      if (i + 1 >= arguments.size() || parsed.instrumentIndex >= 0) return std::nullopt;
      parsed.instrumentIndex = InstrumentIndexOfCommandName(arguments[++i].toStdString());
      if (parsed.instrumentIndex == kInstrumentNone) return std::nullopt;
    } else if (a.startsWith('-') && a != "-") {
      return std::nullopt;
    } else if (!a.isEmpty()) {
      parsed.paths << QFileInfo(a).absoluteFilePath();
    } else {
      return std::nullopt;
    }
  }
  return parsed;
}

QByteArray EncodeViewerArguments(const ViewerArguments& request) {
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kRequestMagic << qint32(request.instrumentIndex) << request.paths;
  return message;
}

std::optional<ViewerArguments> DecodeViewerArguments(const QByteArray& message) {
  QDataStream in(message);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint32 instrument = -1;
  in >> magic >> instrument;
  if (in.status() != QDataStream::Ok || magic != kRequestMagic) return std::nullopt;
  if (instrument < -1 || instrument >= static_cast<qint32>(kInstrumentItems.size()))
    return std::nullopt;
  quint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > kMaxRequestPaths) return std::nullopt;
  ViewerArguments request;
  request.instrumentIndex = instrument;
  for (quint32 i = 0; i < count; ++i) {
    QString path;
    in >> path;
    if (in.status() != QDataStream::Ok || path.isEmpty()) return std::nullopt;
    request.paths << path;
  }
  if (!in.atEnd()) return std::nullopt;
  return request;
}

}  // namespace veldra::app

#include "app/output/OutputDialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "app/shell/Dialogs.h"
#include "app/shell/ErrorReport.h"
#include "core/output/CsvExport.h"
#include "core/settings/GlobalVar.h"
#include "qt/CoreQt.h"

namespace veldra::app {

std::optional<std::string> AskOutputFile(QWidget* parent, const TGlobalVar& settings,
                                         const std::string& experimentFileName, const char* title,
                                         const char* ext, bool confirmOverwrite) {
  const QString pattern = QStringLiteral("*.") + QString::fromLatin1(ext);
  const std::optional<QString> chosen = CurrentDialogs().SaveFile(
      parent, QString::fromLatin1(title), FromNarrow(settings.ResultPath),
      FromNarrow(ProposedFileName(experimentFileName, ext)),
      pattern + QStringLiteral(" (") + pattern + QStringLiteral(")"), confirmOverwrite);
  if (!chosen || chosen->isEmpty()) return std::nullopt;
  const std::string typed = QFile::encodeName(*chosen).toStdString();
  const std::string path = ExportPath(typed, ext);
  // The dialog asked about the name as typed; the extension added since
  // names another file, which may exist.
  if (confirmOverwrite && path != typed && QFileInfo::exists(QFile::decodeName(path.c_str()))) {
    QMessageBox box(QMessageBox::Warning, kMessageTitle,
                    QFileInfo(QFile::decodeName(path.c_str())).fileName() +
                        QStringLiteral(" already exists.\nDo you want to replace it?"),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName("MessageBox");
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) return std::nullopt;
  }
  return path;
}

}  // namespace veldra::app

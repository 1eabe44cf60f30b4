// The left column's handlers: the path panel and the folder pickers, the
// folder tree's clicks and popup menu, and opening runs from outside the tree
// (a drop, the command line).
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "app/navigation/FolderTree.h"
#include "app/navigation/PathPanel.h"
#include "app/shell/Dialogs.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MainWindow.h"
#include "core/import/CfxImport.h"
#include "core/navigation/ResultFileList.h"
#include "core/navigation/ResultItem.h"
#include "core/shell/ShowSequence.h"
#include "qt/CoreQt.h"

namespace veldra::app {

namespace {

// A path from Qt (which writes "/") as the core's narrow text.
std::string NarrowPath(const QString& path) {
  return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

}  // namespace

bool TF_MAIN::SelectFolder(QString& path) {
  const std::optional<QString> opened = CurrentDialogs().OpenFileInFolder(this, path);
  if (!opened) return false;
  path = FromNarrow(PickedFolder(NarrowPath(*opened)));
  return true;
}

void TF_MAIN::pnPathDblClick() {
  QString folder = FromNarrow(RootFolderOf(settings_.XlsxPaths));
  if (!SelectFolder(folder)) return;
  OpenResultRoot(folder);
}

void TF_MAIN::OpenResultRoot(const QString& folder) {
  const std::string root = NarrowPath(folder);
  pnPath_->SetCaption(FromNarrow(PathPanelCaption(root)));
  // The new root is written with the settings at shutdown.
  settings_.XlsxPaths = {root};
  AddRecentRoot(settings_.RecentRoots, root);
  RunOperations([&] { return FillResultFileList(data_, settings_.XlsxPaths); });
  shtv1_->SetRoot(folder, true);
}

QString TF_MAIN::ResultRoot() const {
  return shtv1_->RootPath();
}

void TF_MAIN::FillRecentMenu(QMenu* menu) {
  menu->clear();
  for (const std::string& root : settings_.RecentRoots) {
    const QString folder = FromNarrow(root);
    QAction* entry = menu->addAction(folder);
    connect(entry, &QAction::triggered, this,
            Guarded([this, folder](bool) { RecentClick(folder); }));
  }
  if (settings_.RecentRoots.empty()) menu->addAction("(none)")->setEnabled(false);
}

void TF_MAIN::RecentClick(const QString& root) {
  OpenResultRoot(root);
}

void TF_MAIN::N4Click() {
  const std::optional<QString> folder = CurrentDialogs().ExistingFolder(this, lastBrowsedFolder_);
  if (!folder) return;
  lastBrowsedFolder_ = *folder;
  // The bare folder, as the browser gives it; the tree and the list stay
  // until the next start.
  const QString shown = QDir::toNativeSeparators(*folder);
  pnPath_->SetCaption(shown);
  settings_.XlsxPaths = {NarrowPath(shown)};
  AddRecentRoot(settings_.RecentRoots, settings_.XlsxPaths.front());
  settings_.Save();
}

void TF_MAIN::EXPORT3Click() {
  QString folder = FromNarrow(RootFolderOf({settings_.ResultPath}));
  if (SelectFolder(folder)) settings_.ResultPath = NarrowPath(folder);
}

void TF_MAIN::shtv1Change(const QString& path) {
  if (path.isEmpty()) return;
  RunOperations([&] { return FillResultFileList(data_, {NarrowPath(path)}); });
}

void TF_MAIN::shtv1DblClick(const QString& path) {
  RunOperations([&] { return OpenResultItem(data_, NarrowPath(path)); });
}

void TF_MAIN::shtv1MouseUp(const QString& path, const QPoint& globalPos) {
  // "열기" is offered exactly for an item whose folder holds both .xlsx
  // workbooks of a CFX96 run; it is decided before the menu shows.
  popupPath_ = path;
  std::string summary, amplification;
  nmpOpen_->setVisible(!path.isEmpty() &&
                       FindCfxResultPair(NarrowPath(path), summary, amplification));
  PopupMenu1_->popup(globalPos);
}

void TF_MAIN::nmpOpenClick() {
  // The CFX96 import whatever instrument is chosen; the message line is not
  // emptied first.
  RunOperations([&] {
    const int chosen = data_.gdIfState.currentRow;
    const Changes changes = OpenCfxFolder(data_, NarrowPath(popupPath_));
    return changes | ShowOpenedRun(data_, changes, chosen);
  });
}

// docs/decisions.md, "The window says what it saved and what it shows".
void TF_MAIN::gdListDblClick(int row) {
  if (row < 1 || row >= data_.gdList.RowCount()) return;
  const std::string summary = data_.gdList.Cell(0, row);
  if (summary.empty()) return;
  RunOperations([&] {
    const int chosen = data_.gdIfState.currentRow;
    const Changes changes = OpenCfxFolder(data_, summary);
    return changes | ShowOpenedRun(data_, changes, chosen);
  });
}

void TF_MAIN::RefreshTreeClick() {
  shtv1_->Refresh();
}

void TF_MAIN::OpenDroppedItems(const QStringList& paths) {
  OpenNamedItems(paths, "were dropped");
}

void TF_MAIN::OpenNamedItems(const QStringList& paths, const char* howNamed) {
  if (paths.isEmpty()) return;
  RunOperations([&] {
    Changes changes = OpenResultItem(data_, NarrowPath(paths.first()));
    if (paths.size() > 1 && data_.messageLine.empty()) {
      data_.messageLine = NarrowPath(QString("%1 items %2; only the first was opened: %3")
                                         .arg(paths.size())
                                         .arg(howNamed)
                                         .arg(QDir::toNativeSeparators(paths.first())));
      changes |= Change::MessageLine;
    }
    return changes;
  });
}

void TF_MAIN::SetStartupRequest(const ViewerArguments& request) {
  startupRequest_ = request;
}

void TF_MAIN::RunStartupRequest() {
  RunRequest(startupRequest_);
}

void TF_MAIN::RunRequest(const ViewerArguments& request) {
  if (request.instrumentIndex >= 0) EquipmentClick(request.instrumentIndex);
  OpenNamedItems(request.paths, "were named");
}

void TF_MAIN::TakeRequestOfAnotherStart(const ViewerArguments& request) {
  // To the front, as the user asked for this window.
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  RunGuarded([&] { RunRequest(request); });
}

void TF_MAIN::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile())
    event->acceptProposedAction();
}

void TF_MAIN::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  RunGuarded([&] { OpenDroppedItems(paths); });
}

}  // namespace veldra::app

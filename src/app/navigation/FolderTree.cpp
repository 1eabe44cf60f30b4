/*
 * Shows one folder as the single top node of a tree, with everything below it, and reports
 * selections, double clicks and menu requests as paths. A file system model feeds a filter, and
 * the view shows the filter, so PathOf and IndexOf must translate each index between the two. To
 * make the root itself visible, the view is rooted at its parent folder and the filter hides the
 * siblings. The model does not watch the disk; Refresh replaces it to pick up changes.
 */
#include "app/navigation/FolderTree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QStandardPaths>

namespace veldra::app {

#ifdef _WIN32
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// Lets through, among the entries of the root's parent folder, only the root
// itself; everything below the root is shown as it is.
class RootFolderFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetRoot(const QString& parent, const QString& root) {
    parent_ = parent;
    root_ = root;
    invalidateFilter();
  }

 protected:
  // For root "/data/runs" the parent is "/data": of its entries only "/data/runs" passes. Rows
  // under any other folder pass, including those above "/data", since the filter could not map the
  // parent folder if one of its ancestors were hidden.
  bool filterAcceptsRow(int row, const QModelIndex& sourceParent) const override {
    auto* files = static_cast<QFileSystemModel*>(sourceModel());
    if (parent_.isEmpty()) {
      // A root without a parent (a drive, "/"): of the top rows (on Windows
      // every drive) only the root itself.
      if (root_.isEmpty() || sourceParent.isValid()) return true;
      return files->filePath(files->index(row, 0, sourceParent)).compare(root_, kPathCase) == 0;
    }
    if (files->filePath(sourceParent) != parent_) return true;
    return files->filePath(files->index(row, 0, sourceParent)) == root_;
  }

 private:
  QString parent_;
  QString root_;
};

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent) {
  setObjectName("shtv1");
  filter_ = new RootFolderFilter(this);
  // The filter must exist before this call, which gives it its source, and the column loop below
  // needs the new model.
  MakeFileModel();
  setModel(filter_);
  setHeaderHidden(true);
  for (int c = 1; c < files_->columnCount(); ++c) hideColumn(c);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // setModel installs a new selection model, so this connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) emit selectionChangedToPath(PathOf(current));
          });
  connect(this, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& index) { emit itemDoubleClicked(PathOf(index)); });
  SetRoot(DesktopFolder(), false);
}

// The filter is moved to the new model before the old one is deleted. The change invalidates every
// index into the tree, so callers must carry paths across it, not indexes.
void FolderTree::MakeFileModel() {
  QFileSystemModel* old = files_;
  files_ = new QFileSystemModel(this);
  files_->setOption(QFileSystemModel::DontWatchForChanges);
  files_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  filter_->setSourceModel(files_);
  delete old;
}

void FolderTree::Refresh() {
  const QString root = root_;
  const QString selected = SelectedPath();
  MakeFileModel();
  // SetRoot returns early for the root it already has, so root_ is emptied to make it set up the
  // new model. The local copy keeps the path.
  root_.clear();
  SetRoot(root, false);
  const QModelIndex node = IndexOf(root);
  if (node.isValid()) expand(node);
  if (!selected.isEmpty()) {
    // The selection comes back only if the item still exists; setting it emits
    // selectionChangedToPath again.
    const QModelIndex again = IndexOf(selected);
    if (again.isValid()) setCurrentIndex(again);
  }
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
  // A right click leaves the selection (and with it the file list) alone.
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QTreeView::mousePressEvent(event);
}

void FolderTree::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex under = indexAt(event->pos());
  // Below the last row the menu applies to the selected item; the path is empty when nothing is
  // selected.
  const QString path = under.isValid() ? PathOf(under) : SelectedPath();
  emit contextMenuRequestedFor(path, event->globalPos());
  event->accept();
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const QString path = SelectedPath();
    if (!path.isEmpty()) emit itemDoubleClicked(path);
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F5) {
    Refresh();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

QString FolderTree::DesktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return desktop;
  return QDir::homePath();
}

void FolderTree::SetRoot(const QString& folder, bool select) {
  // Made absolute and cleaned so that different spellings of a folder compare equal:
  // "/data/x/../runs" becomes "/data/runs".
  const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (!root_.isEmpty() && root.compare(root_, kPathCase) == 0) return;
  QDir parentDir(root);
  // For "/" or a drive there is nowhere to go up to. The parent is then empty, the view shows the
  // model's top level, and the filter picks out the root there.
  const bool hasParent = parentDir.cdUp() && parentDir.absolutePath() != root;
  const QString parent = hasParent ? parentDir.absolutePath() : QString();
  root_ = root;
  files_->setRootPath(hasParent ? parent : root);
  // Must come before mapFromSource: going from "/data/a" to "/data/b/c", the old filter would
  // still hide "/data/b" and the view would get an invalid root index.
  filter_->SetRoot(parent, root);
  setRootIndex(hasParent ? filter_->mapFromSource(files_->index(parent)) : QModelIndex());
  if (!select) return;
  const QModelIndex node = IndexOf(root);
  if (!node.isValid()) return;
  expand(node);
  // Making the node current emits selectionChangedToPath; callers that pass false for select avoid
  // that.
  setCurrentIndex(node);
}

QString FolderTree::SelectedPath() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? PathOf(current) : QString();
}

QString FolderTree::PathOf(const QModelIndex& index) const {
  return files_->filePath(filter_->mapToSource(index));
}

QModelIndex FolderTree::IndexOf(const QString& path) const {
  return filter_->mapFromSource(files_->index(path));
}

}  // namespace veldra::app

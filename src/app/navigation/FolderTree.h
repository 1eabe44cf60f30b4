#pragma once

#include <QTreeView>

class QFileSystemModel;

namespace veldra::app {

class RootFolderFilter;

// The folder tree shtv1: folders and files under one root folder, which is
// the tree's only top-level node. It starts at the user's Desktop (the home
// folder when there is none). The tree does not follow changes on disk by
// itself; Refresh (F5) reads it again. A right click does not change the
// selection: it reports the item under the mouse, or the selected item on
// empty space. Enter opens the selected item as a double click does.
class FolderTree : public QTreeView {
  Q_OBJECT

 public:
  explicit FolderTree(QWidget* parent);

  // Shows `folder` as the only top-level node. With `select`, the node is
  // expanded and selected, which reports selectionChangedToPath. The same
  // root again (ignoring case on Windows) leaves the tree as it is.
  void SetRoot(const QString& folder, bool select);
  // Reads the folders and files below the root again; the selected item stays
  // selected when it still exists.
  void Refresh();
  QString RootPath() const { return root_; }
  // The full path of the selected item; empty when none is selected.
  QString SelectedPath() const;
  // The full path of the item at a view index.
  QString PathOf(const QModelIndex& index) const;
  // The view index of a path below the root (invalid when it is not shown).
  QModelIndex IndexOf(const QString& path) const;

  static QString DesktopFolder();

 signals:
  void selectionChangedToPath(const QString& path);
  void itemDoubleClicked(const QString& path);
  // A right click: the path it applies to and where the menu goes.
  void contextMenuRequestedFor(const QString& path, const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void MakeFileModel();

  QFileSystemModel* files_ = nullptr;
  RootFolderFilter* filter_;
  QString root_;
};

}  // namespace veldra::app

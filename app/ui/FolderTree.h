// The tree of the computer's folders that the folder choosers show: folders only, by name.
#pragma once

class QFileSystemModel;
class QString;
class QTreeView;
class QWidget;

namespace vst::app {

/// A tree named `name` of every folder from the root (drives included), showing only the names;
/// its model is the tree's child.
QTreeView* newFolderTree(QWidget* parent, const char* name);

/// The folders model behind a tree from newFolderTree(); null for any other tree.
QFileSystemModel* folderModel(const QTreeView& tree);

/// Makes `folder` the tree's current item and scrolls it to the middle; false while the tree
/// does not know it.
bool showFolderInTree(QTreeView& tree, const QString& folder);

} // namespace vst::app

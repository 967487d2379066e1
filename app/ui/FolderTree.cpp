#include "app/ui/FolderTree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QTreeView>

namespace vst::app {

QTreeView* newFolderTree(QWidget* parent, const char* name) {
    auto* tree = new QTreeView(parent);
    tree->setObjectName(name);
    auto* model = new QFileSystemModel(tree);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QDir::rootPath());
    tree->setModel(model);
    tree->setHeaderHidden(true);
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    return tree;
}

QFileSystemModel* folderModel(const QTreeView& tree) {
    return static_cast<QFileSystemModel*>(tree.model());
}

bool showFolderInTree(QTreeView& tree, const QString& folder) {
    const QModelIndex index = folderModel(tree)->index(folder);
    if (!index.isValid()) return false;
    if (index != tree.currentIndex()) tree.setCurrentIndex(index);
    tree.scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

} // namespace vst::app

#include "app/ui/FolderTree.h"

#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QTreeView>

namespace vst::app {

namespace {

const char* const kFollow = "followCurrentFolder";

/// Once the user scrolls, clicks or types in the tree, it stops jumping back to the chosen folder.
class UserActsFilter : public QObject {
public:
    explicit UserActsFilter(QTreeView* tree)
        : QObject(tree)
        , m_tree(tree) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::Wheel || t == QEvent::KeyPress)
            m_tree->setProperty(kFollow, false);
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeView* m_tree;
};

// Puts `index` in the middle of the tree. A deep folder would scroll the tree sideways; it
// stays at its left edge, where the names start and the expand arrows are.
void centreRow(QTreeView& tree, const QModelIndex& index) {
    tree.scrollTo(index, QAbstractItemView::PositionAtCenter);
    tree.horizontalScrollBar()->setValue(tree.horizontalScrollBar()->minimum());
}

void keepCurrentInView(QTreeView* tree) {
    if (tree->property(kFollow).toBool() && tree->currentIndex().isValid())
        centreRow(*tree, tree->currentIndex());
}

} // namespace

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
    // Folders are listed and sorted in the background, so the chosen folder's row moves after
    // it was scrolled to: keep it in view while the listing settles.
    auto* filter = new UserActsFilter(tree);
    tree->viewport()->installEventFilter(filter);
    tree->verticalScrollBar()->installEventFilter(filter);
    tree->installEventFilter(filter);
    QObject::connect(
        model, &QAbstractItemModel::layoutChanged, tree, [tree] { keepCurrentInView(tree); });
    QObject::connect(
        model, &QFileSystemModel::directoryLoaded, tree, [tree] { keepCurrentInView(tree); });
    return tree;
}

QFileSystemModel* folderModel(const QTreeView& tree) {
    return qobject_cast<QFileSystemModel*>(tree.model());
}

bool showFolderInTree(QTreeView& tree, const QString& folder) {
    const QModelIndex index = folderModel(tree)->index(folder);
    if (!index.isValid()) return false;
    tree.setProperty(kFollow, true);
    if (index != tree.currentIndex()) tree.setCurrentIndex(index);
    centreRow(tree, index);
    return true;
}

} // namespace vst::app

/*
 * Builds a browser's left panel from a read-only path box, a list of places and a folder tree, and
 * reports the user's choice through onFolderChosen. setFolder shows a folder without reporting it,
 * using m_settingFolder to silence the tree's current-changed signal while it moves the selection.
 * choose records the folder and reports it. Clicking a place does both, so the tree follows and
 * the callback fires once.
 */
#include "dialogs/ui/FolderPanel.h"

#include "app/Translation.h"
#include "app/ui/FolderTree.h"
#include "dialogs/Places.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

namespace vst::dialogs {

namespace {

QIcon placeIcon(const QStyle* style, const Place& place) {
    // The checks run in order, so a device whose path is the home folder still gets the drive
    // icon.
    if (place.device) return style->standardIcon(QStyle::SP_DriveHDIcon);
    if (place.path == QDir::homePath()) return style->standardIcon(QStyle::SP_DirHomeIcon);
    if (place.path == QDir::rootPath()) return style->standardIcon(QStyle::SP_ComputerIcon);
    return style->standardIcon(QStyle::SP_DirIcon);
}

} // namespace

FolderPanel::FolderPanel(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edPath = new QLineEdit(this);
    edPath->setObjectName("edPath");
    edPath->setReadOnly(true);
    lstPlaces = new QListWidget(this);
    lstPlaces->setObjectName("lstPlaces");
    lstPlaces->setFrameShape(QFrame::NoFrame);
    lstPlaces->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IEFolderTree1 = app::newFolderTree(this, "IEFolderTree1");
    m_model = app::folderModel(*IEFolderTree1);
    IEFolderTree1->setAnimated(false);
    IEFolderTree1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    IEFolderTree1->header()->setStretchLastSection(false);
    layout->addWidget(edPath);
    layout->addWidget(lstPlaces, 0);
    layout->addWidget(IEFolderTree1, 1);
    connect(IEFolderTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            // Ignores selection moves made by setFolder, and the invalid index that comes when the
            // current item is cleared.
            if (!m_settingFolder && current.isValid()) choose(m_model->filePath(current));
        });
    connect(lstPlaces, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        setFolder(item->data(Qt::UserRole).toString());
        choose(m_folder);
    });
    refreshPlaces();
}

void FolderPanel::refreshPlaces() {
    lstPlaces->clear();
    for (const Place& place : standardPlaces()) {
        auto* item = new QListWidgetItem(placeIcon(style(), place),
            place.translatable ? app::Translate(place.caption) : place.caption, lstPlaces);
        // The place's path is stored in UserRole and read back by the itemClicked handler.
        item->setData(Qt::UserRole, place.path);
        item->setToolTip(place.path);
    }
    // As tall as its entries, so the tree below gets the rest.
    const int rows = std::min(lstPlaces->count(), 12);
    // For example, 5 places at 20 pixels a row give 5 × 20 + 4 = 104. Past 12 places the list
    // stops growing.
    lstPlaces->setFixedHeight(rows * lstPlaces->sizeHintForRow(0) + 4);
}

void FolderPanel::setFolder(const QString& folder) {
    // cleanPath drops trailing separators and resolves "." and "..", so one folder is stored and
    // shown in one form.
    m_folder = QDir::cleanPath(folder);
    edPath->setText(QDir::toNativeSeparators(m_folder));
    m_settingFolder = true;
    app::showFolderInTree(*IEFolderTree1, m_folder);
    m_settingFolder = false;
}

void FolderPanel::choose(const QString& folder) {
    m_folder = QDir::cleanPath(folder);
    edPath->setText(QDir::toNativeSeparators(m_folder));
    if (onFolderChosen) onFolderChosen(m_folder);
}

} // namespace vst::dialogs

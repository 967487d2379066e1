// The browser's window layout remembered in the settings store, its first opening in a run and
// the preview of the current thumbnail.
#include "app/SettingsStore.h"
#include "dialogs/CullAndOpenLayout.h"
#include "dialogs/ui/CullAndOpenDialog.h"
#include "dialogs/ui/FolderPanel.h"
#include "dialogs/ui/ThumbnailStrip.h"
#include "document/Document.h"
#include "imaging/BitmapOps.h"
#include "imaging/QtImage.h"
#include "view/ImageView.h"
#include "view/NavigationInteractions.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>

namespace vst::dialogs {

void TFormCullAndOpenDialog::restoreLayout() {
    // Values missing from the store fall back to the current geometry, and the size is kept at
    // 400×300 or more.
    const std::unique_ptr<QSettings> store = app::openSettingsStore();
    if (!app::settingsKeyExists(*store)) return;
    const CullAndOpenLayout l = readCullAndOpenLayout(*store);
    const QRect stored(l.x.value_or(x()), l.y.value_or(y()),
        std::max(400, l.width.value_or(width())), std::max(300, l.height.value_or(height())));
    resize(stored.size());
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    // The position is used only when one was stored and the rectangle can be reached on some
    // screen's available area, so a monitor that has since gone does not strand the window.
    if ((l.x || l.y) && reachableOnScreens(stored, screens)) move(stored.topLeft());
    if (l.maximized.value_or(0) == 1) setWindowState(windowState() | Qt::WindowMaximized);
    // The stored left width is applied, and the right pane gets the rest of the current total, at
    // least 1. With a total of 1200 and a stored 300 the sizes become {300, 900}.
    if (l.leftWidth && *l.leftWidth > 0) {
        const QList<int> sizes = m_mainSplit->sizes();
        m_mainSplit->setSizes(
            { *l.leftWidth, std::max(1, sizes.value(0) + sizes.value(1) - *l.leftWidth) });
    }
    // The same rule applies to the strip: the stored height goes to the bottom pane and the
    // preview gets the rest.
    if (l.gridHeight && *l.gridHeight > 0) {
        const QList<int> sizes = m_rightSplit->sizes();
        m_rightSplit->setSizes(
            { std::max(1, sizes.value(0) + sizes.value(1) - *l.gridHeight), *l.gridHeight });
    }
    // Only an index within the sort range is applied.
    if (l.sorting && *l.sorting >= 0 && *l.sorting < kStripSortCount) {
        ComboBox1->setCurrentIndex(*l.sorting);
        m_model->sortBy(StripSortBy(*l.sorting));
    }
}

void TFormCullAndOpenDialog::saveLayout() {
    CullAndOpenLayout l;
    // When maximised, the normal geometry is stored, so un-maximising later returns to the earlier
    // size.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    l.x = normal.x();
    l.y = normal.y();
    l.width = normal.width();
    l.height = normal.height();
    l.maximized = isMaximized() ? 1 : 0;
    l.leftWidth = m_mainSplit->sizes().value(0);
    l.gridHeight = m_rightSplit->sizes().value(1);
    l.sorting = std::max(0, ComboBox1->currentIndex());
    try {
        writeCullAndOpenLayout(*app::openSettingsStore(), l);
    } catch (...) {
        // the layout is a convenience: failing to keep it must not stop the dialog closing
    }
}

void TFormCullAndOpenDialog::firstActivation() {
    m_activatedOnce = true;
    // The start folder is tried first, then Pictures, then the home folder, each only if it
    // exists.
    fillFilterBox();
    QString folder = m_startFolder;
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QDir(folder).exists()) folder = QDir::homePath();
    showFolder(folder);
    ImageEnFolderMView1->setFocus();
}

void TFormCullAndOpenDialog::currentRowChanged() {
    const QModelIndex current = ImageEnFolderMView1->currentIndex();
    const QString path = current.data(FolderStripModel::PathRole).toString();
    // Reselecting the same file does not reload its preview.
    if (path == m_previewPath) return;
    m_previewPath = path;
    if (path.isEmpty()) {
        m_preview.cancel();
        // An empty bitmap leaves the view without a document.
        showPreview({});
        return;
    }
    // The thumbnail stands in at once; the whole image replaces it when it is read.
    const QImage thumbnail = current.data(FolderStripModel::ThumbnailRole).value<QImage>();
    // The thumbnail may not be loaded yet; in that case the view stays blank until the whole image
    // arrives.
    showPreview(thumbnail.isNull() ? ie::Bitmap() : ie::fromQImage(thumbnail));
    m_preview.load(path);
    UpdateControls();
}

void TFormCullAndOpenDialog::showPreview(const ie::Bitmap& bitmap) {
    // The bitmap is kept for rotation. As in the compare dialog, the view gets the new document
    // before the old one is destroyed.
    m_previewBitmap = bitmap;
    std::unique_ptr<ie::Document> document;
    if (!bitmap.isNull()) document = std::make_unique<ie::Document>(bitmap);
    NewImageEnView->setDocument(document.get());
    m_previewDocument = std::move(document);
    NewImageEnView->fit();
}

void TFormCullAndOpenDialog::rotatePreview(int degreesClockwise) {
    if (m_previewBitmap.isNull()) return;
    // Only the displayed bitmap turns; the file is untouched, and each turn builds on the last.
    // 270 degrees clockwise is a quarter turn to the left.
    showPreview(ie::rotateRightAngle(m_previewBitmap, degreesClockwise));
}

void TFormCullAndOpenDialog::SpeedButton1Click() {
    rotatePreview(270);
}

void TFormCullAndOpenDialog::SpeedButton2Click() {
    rotatePreview(90);
}

void TFormCullAndOpenDialog::setPreviewScrolling(bool scrolling) {
    if (scrolling)
        NewImageEnView->setInteraction(std::make_unique<ie::ScrollInteraction>());
    else
        NewImageEnView->setInteraction(std::make_unique<ie::ZoomInteraction>());
}

} // namespace vst::dialogs

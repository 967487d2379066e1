// The main window's status texts, window and title bar captions, start screen and placement.
#include "app/ui/Main.h"

#include "app/Placeholders.h"
#include "app/Translation.h"
#include "app/Version.h"
#include "app/ui/TitleBarCaption.h"
#include "document/Document.h"
#include "imaging/PixelFormat.h"
#include "layers/ImageLayer.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/VariantView.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <cmath>

namespace vst::app {

namespace {

// The zoom as the zoom box shows it: rounded, ties to even, with "%".
QString zoomText(double percent) {
    return QString::number(std::nearbyint(percent)) + "%";
}

QString colorDepthText(ie::PixelFormat f) {
    const int bits = ie::bitsPerPixel(f);
    if (bits == 1) return Translate("Black and White");
    if (f == ie::PixelFormat::Palette8) return Translate("256 Colors");
    return QString("%1 bit").arg(bits);
}

} // namespace

void TRovazEvaderurMainForm::UpdateStatusCaption(bool UpdateOnlyZoom) {
    project::VariantView* view = m_tabs->ActiveImageEnView();
    if (view && !UpdateOnlyZoom) {
        QString depth = "-", w = "-", h = "-";
        // An empty variant has no background: its values stay "-".
        if (const ie::LayerStack& layers = view->document().layers(); !layers.isEmpty()) {
            const auto* image = dynamic_cast<const ie::ImageLayer*>(&layers.background());
            if (image) depth = colorDepthText(image->bitmap.pixelFormat());
            w = QString::number(layers.canvasWidth());
            h = QString::number(layers.canvasHeight());
        }
        lblColorDepth->setText(" " + Translate("Color Depth: %s").replace("%s", depth));
        lblSize->setText(" " + fillPlaceholders(Translate("Size: %s x %s"), { w, h }));
    } else if (!view) {
        lblColorDepth->setText(" " + Translate("Color Depth: %s").replace("%s", "0"));
        lblSize->setText(" " + fillPlaceholders(Translate("Size: %s x %s"), { "0", "0" }));
        EdZoom->clear();
        strCaptionAdd.clear();
    }
    watchZoomOf(view);
    if (view) {
        EdZoom->setText(zoomText(view->imageView()->zoom()));
        strCaptionAdd = pgcEditor->tabText(pgcEditor->currentIndex()) + " - ";
    }
    const QString name
        = view ? QFileInfo(view->fileNameOrProposed()).completeBaseName() : QString();
    const QString caption = (name.isEmpty() ? QString() : name + " - ") + kAppName;
    setWindowTitle(caption);
    TitleBarPanel1->setTruncate(!DontTruncateTitlebarCaption);
    TitleBarPanel1->setCaption(titleBarText());
}

QString TRovazEvaderurMainForm::titleBarText() const {
    return strCaptionAdd + kAppName + " " + kAppVersion;
}

void TRovazEvaderurMainForm::UpdateStartScreen() {
    const bool open = m_tabs->ActiveImageEnView() != nullptr;
    panStartScreen->setVisible(!open);
    pgcEditor->setVisible(m_tabs->tabCount() > 0);
    if (!open) {
        panStartScreen->adjustSize();
        const QSize s = panStartScreen->size();
        panStartScreen->move((panBackground->width() - s.width()) / 2, panBackground->height() / 4);
        panStartScreen->raise();
    }
}

void TRovazEvaderurMainForm::applyWindowPlacement() {
    const WindowPlacement& w = m_fields.window;
    if (!w.stored) {
        // The designed size, centred on the screen.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        return;
    }
    if (w.stored && w.height > 0) {
        const QRect wanted(w.left, w.top, w.width, w.height);
        // Bounds from a screen that is gone would put the window out of reach.
        bool onScreen = false;
        for (QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(wanted);
        if (onScreen) {
            // The stored corner is the frame's, which move() places; the size is the window
            // area's, which resize() sets.
            resize(wanted.size());
            move(wanted.topLeft());
        }
    }
    if (w.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

} // namespace vst::app

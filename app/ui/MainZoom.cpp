// The main window's zoom: the top panel with the zoom box, the zoom presets, Zoom to Fit and the
// zoom tool's modes.
#include "app/ui/Main.h"

#include "app/ZoomText.h"
#include "app/ui/TitleBarCaption.h"
#include "app/ui/TopPanel.h"
#include "project/ui/VariantView.h"
#include "tools/ui/ToolController.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>

namespace vst::app {

void TRovazEvaderurMainForm::buildTopPanel() {
    TitleBarPanel1 = new TitleBarCaption(menuBar());
    PanelTop = new TopPanel(this);
    addToolBar(Qt::TopToolBarArea, PanelTop);
    EdZoom = PanelTop->EdZoom();
    QList<QAction*> presets;
    for (int tag : { 10, 25, 50, 75, 100, 200, 500 })
        presets << action(QString("ActionView_%1").arg(tag));
    presets << action("ActionZoomToFit");
    PanelTop->setZoomPresets(presets);
    connect(EdZoom, &QLineEdit::returnPressed, this, [this] { EdZoomKeyDown(Qt::Key_Return); });
}

void TRovazEvaderurMainForm::watchZoomOf(project::VariantView* view) {
    QObject* watched = view ? view->imageView() : nullptr;
    if (watched == m_zoomWatched) return;
    for (const QMetaObject::Connection& c : m_zoomWatch)
        disconnect(c);
    m_zoomWatch.clear();
    m_zoomWatched = watched;
    if (!view) return;
    const auto zoomed = [this] { UpdateStatusCaption(true); };
    m_zoomWatch.push_back(connect(view->imageView(), &ie::ImageView::zoomIn, this, zoomed));
    m_zoomWatch.push_back(connect(view->imageView(), &ie::ImageView::zoomOut, this, zoomed));
}

void TRovazEvaderurMainForm::ActionView_10Execute(QAction* sender) {
    if (project::VariantView* v = m_tabs->ActiveImageEnView()) {
        const int tag = sender->property("Tag").toInt();
        if (tag < 2)
            v->imageView()->fit();
        else
            v->imageView()->setZoom(tag);
    }
    UpdateStatusCaption(true);
}

void TRovazEvaderurMainForm::ActionZoomToFitExecute() {
    if (project::VariantView* v = m_tabs->ActiveImageEnView()) v->imageView()->fit();
    UpdateStatusCaption(true);
}

void TRovazEvaderurMainForm::EdZoomKeyDown(int Key) {
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return;
    project::VariantView* v = m_tabs->ActiveImageEnView();
    if (!v) return;
    const std::optional<int> percent = zoomPercentFromText(EdZoom->text());
    if (!percent) {
        UpdateStatusCaption(true); // text that is no zoom gives way to the view's real one
        return;
    }
    v->imageView()->setZoom(*percent);
    // The view may have limited the zoom; the box shows what it took.
    UpdateStatusCaption(true);
    v->imageView()->setFocus();
}

void TRovazEvaderurMainForm::cmbZoomChange(int ItemIndex) {
    m_tools->cmbZoomChange(ItemIndex);
}

} // namespace vst::app

/*
 * Builds the contents of the right-hand dock: a vertical splitter with Variants on top, a
 * captioned Layers area in the middle and History at the bottom. It also creates the two
 * controllers that drive Variants and History through the shared PanelContext. RightPanel forwards
 * list refreshes and language changes to those controllers.
 */
#include "project/ui/RightPanel.h"

#include "app/Translation.h"
#include "project/ui/HistoryController.h"
#include "project/ui/HistoryPanel.h"
#include "project/ui/VariantsController.h"
#include "project/ui/VariantsPanel.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QVBoxLayout>

namespace vst::project {

namespace {

constexpr int kPanelWidth = 270;

} // namespace

// The panels start without a parent and are adopted by the splitter below. The controllers come
// after the panels in both member order and initialiser order, since they take the panels by
// reference.
RightPanel::RightPanel(const PanelContext& context, QWidget* parent)
    : QWidget(parent)
    , m_variantsPanel(new VariantsPanel())
    , m_historyPanel(new HistoryPanel())
    , m_layersPanel(new QWidget())
    , m_layersArea(new QWidget(m_layersPanel))
    , m_layersCaption(new QLabel(m_layersPanel))
    , m_variants(std::make_unique<VariantsController>(*m_variantsPanel, context))
    , m_history(std::make_unique<HistoryController>(*m_historyPanel, context)) {
    setObjectName("panRight");
    // A change in Variants refreshes the History list through this hook; the Variants controller
    // holds no reference to the History controller.
    m_variants->UpdateHistoryList = [this] { m_history->UpdateHistoryList(); };

    m_layersPanel->setObjectName("panLayers");
    m_layersArea->setObjectName("panLayersArea");
    auto* layers = new QVBoxLayout(m_layersPanel);
    layers->setContentsMargins(6, 4, 0, 0);
    layers->setSpacing(4);
    layers->addWidget(m_layersCaption);
    layers->addWidget(m_layersArea, 1);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("splRight");
    // Dragging a handle cannot collapse a pane to zero.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_variantsPanel);
    splitter->addWidget(m_layersPanel);
    splitter->addWidget(m_historyPanel);
    // Starting heights are 220, 300 and 240 pixels, which the splitter scales to the space it
    // gets.
    splitter->setSizes({ 220, 300, 240 });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    setMinimumWidth(200);
    // Runs last because it also uses m_history.
    translateTexts();
}

RightPanel::~RightPanel() = default;

RightPanel* RightPanel::installInto(QMainWindow& window, const PanelContext& context) {
    auto* dock = new QDockWidget(&window);
    dock->setObjectName("dockRight");
    // The dock cannot be closed, floated or moved, and the empty title widget takes the place of
    // its title bar.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    auto* panel = new RightPanel(context, dock);
    dock->setWidget(panel);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    // Asks the window for a dock 270 pixels wide.
    window.resizeDocks({ dock }, { kPanelWidth }, Qt::Horizontal);
    return panel;
}

void RightPanel::lbVersionsUpdate() {
    m_variants->lbVersionsUpdate();
}

void RightPanel::UpdateHistoryList() {
    m_history->UpdateHistoryList();
}

void RightPanel::translateTexts() {
    m_variantsPanel->translateTexts();
    m_historyPanel->translateTexts();
    m_layersCaption->setText(app::Translate("Layers"));
    // Rebuilding the list redraws its entries in the new language.
    m_history->UpdateHistoryList(); // "Start" in the new language
}

} // namespace vst::project

/*
 * Builds and drives the tool side of the main window: one button per tool in an exclusive group,
 * and a docked panel whose stacked cards are bound to option fields. Selecting a tool in
 * btnToolClick raises SkipChangeEvent while the bound controls are refilled, then calls
 * applyActiveTool, which installs the matching interaction on the active view through
 * configureView. SkipChangeEvent is the gate shared with the cards: handlers that would
 * reconfigure the view return early while it is up. Each view is wired once by watch, which routes
 * its interaction events, errors and image changes back here and adds arrow-key nudging.
 */
#include "tools/ui/ToolController.h"

#include "app/Translation.h"
#include "app/ui/TColorConversion.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "proc/paint/ColorCast.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "tools/BrushAlongPath.h"
#include "tools/ToolEngineSettings.h"
#include "tools/ui/ColorPrompt.h"
#include "tools/ui/GeometryTools.h"
#include "tools/ui/SliderPopups.h"
#include "tools/ui/ToolIcons.h"
#include "view/ClickToolInteractions.h"
#include "view/CloneInteraction.h"
#include "view/LayerInteraction.h"
#include "view/NavigationInteractions.h"
#include "view/SelectionInteraction.h"
#include "view/StrokePainters.h"
#include "view/TextEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::tools {

using app::Translate;

namespace {

// The width requested for the settings dock when the panel is built.
constexpr int kPanelWidth = 260;

// Arrow keys on the view nudge the selected layers whatever the tool.
class NudgeKeys : public QObject {
public:
    // The view is its QObject parent, so the filter is deleted with the view.
    NudgeKeys(QObject* view, ToolController& tools)
        : QObject(view)
        , m_tools(tools) { }
    // Only key presses are considered. FormKeyDown's result consumes arrow keys while a view is
    // active and lets every other key through.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        return m_tools.FormKeyDown(static_cast<QKeyEvent*>(event)->key());
    }

private:
    ToolController& m_tools;
};

} // namespace

ToolController::ToolController(QMainWindow& window, ToolContext context)
    : QObject(&window)
    , m_ctx(std::move(context))
    , m_library(
          m_ctx.samplesFolder + "/brushes_shapes", m_ctx.samplesFolder + "/brushes_textures") {
    // tipPreview reads m_active and the fields at call time, so the pop-ups always show the
    // current tool's tip.
    const auto preview = [this] { return tipPreview(); };
    m_trackBar = new TFormTrackBar(&window);
    m_sizePopup = new TFormToolSizeAdjustment(&window, preview);
    m_anglePopup = new TFormToolAngleAdjustment(&window, preview);
    // The host holds references to the three pop-ups, so they must exist first. Its colour
    // callback reads pickColor only when called, so assigning pickColor afterwards still takes
    // effect.
    m_host = std::make_unique<CardHost>(
        CardHost { m_ctx.SkipChangeEvent, [this] { applyActiveTool(); },
            [this] {
                if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
            },
            [this](app::TColor c) { return pickColor ? pickColor(c) : std::nullopt; }, *m_trackBar,
            *m_sizePopup, *m_anglePopup });
    // If the widget under the pointer is a button, the prompt opens below it; otherwise the window
    // is its parent. The result is always opaque (alpha 255), and a cancelled prompt gives no
    // colour.
    pickColor = [&window](app::TColor c) -> std::optional<app::TColor> {
        // The card's colour button is the one under the pointer: the selector opens below it.
        auto* button = qobject_cast<QAbstractButton*>(QApplication::widgetAt(QCursor::pos()));
        const std::optional<QColor> picked = button ? promptColorBelow(button, app::fromTColor(c))
                                                    : promptColor(&window, app::fromTColor(c));
        if (!picked) return std::nullopt;
        return tcolorOf({ std::uint8_t(picked->red()), std::uint8_t(picked->green()),
            std::uint8_t(picked->blue()), 255 });
    };
    m_geometryTools = std::make_unique<GeometryTools>(this, m_ctx, *m_host, m_bindings);
    buildButtons();
    buildPanel(window);
    translate();
    // Tool index 0 starts checked and its card shown without btnToolClick, so no view is
    // configured here.
    m_buttons[0]->setChecked(true);
    UpdateTabsOfPageControlLeftTop(m_cardOf[0]);
}

ToolController::~ToolController() = default;

// findChild searches the whole panel recursively and returns the first widget with that name. It
// returns null if there is none.
QWidget* ToolController::control(const char* name) const {
    return panSettings->findChild<QWidget*>(QString::fromUtf8(name));
}

void ToolController::buildButtons() {
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (const ToolInfo& t : toolTable()) {
        // Buttons are created without a parent. The context's addToolButton, when set, places
        // them. Their id in the group is the tool's enum value.
        auto* b = new QToolButton();
        b->setObjectName(t.button);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIcon(toolIcon(t.tool));
        b->setIconSize({ 20, 20 });
        m_group->addButton(b, int(t.tool));
        m_buttons[std::size_t(t.tool)] = b;
        if (m_ctx.addToolButton) m_ctx.addToolButton(b);
        connect(b, &QToolButton::clicked, this, [this, tool = t.tool] { btnToolClick(tool); });
    }
}

void ToolController::buildPanel(QMainWindow& window) {
    m_dock = new QDockWidget(&window);
    m_dock->setObjectName("dockSettings");
    // The dock cannot be moved, closed or floated, and the empty title widget hides its title bar.
    m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_dock->setTitleBarWidget(new QWidget(m_dock));
    panSettings = new QWidget(m_dock);
    panSettings->setObjectName("panSettings");
    auto* layout = new QVBoxLayout(panSettings);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel13 = new QLabel(panSettings);
    Panel13->setObjectName("Panel13");
    Panel13->setMinimumHeight(24);
    Panel13->setStyleSheet("font-weight: bold; padding: 2px;");
    m_cards = new QStackedWidget(panSettings);
    m_cards->setObjectName("pcControls");
    // The cards scroll when the window is short, so they never hold the window's height up.
    auto* scroll = new QScrollArea(panSettings);
    scroll->setObjectName("scrollSettings");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_cards);
    layout->addWidget(Panel13);
    layout->addWidget(scroll);
    m_dock->setWidget(panSettings);
    buildCards();
    // Connected only after the cards are built, so the currentChanged that QStackedWidget emits
    // when its first page is added does not reach pcControlsChange.
    connect(m_cards, &QStackedWidget::currentChanged, this,
        [this](int index) { pcControlsChange(index); });
    // Above Variants, Layers and History.
    window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // Without a dock named dockRight, the panel sits alone in the right area.
    if (auto* right = window.findChild<QDockWidget*>("dockRight"))
        window.splitDockWidget(m_dock, right, Qt::Vertical);
    window.resizeDocks({ m_dock }, { kPanelWidth }, Qt::Horizontal);
}

void ToolController::translate() {
    // QComboBox and QLineEdit setters can fire change signals, so handlers are muted while texts
    // are re-set. The flag is then restored to its prior value, not cleared, so a caller that
    // already raised it keeps it raised.
    const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
    for (const ToolInfo& t : toolTable()) {
        QToolButton* b = m_buttons[std::size_t(t.tool)];
        b->setToolTip(Translate(t.hint));
        b->setAccessibleName(b->toolTip());
    }
    m_bindings.translate();
    m_ctx.SkipChangeEvent = skip;
    UpdateTabsOfPageControlLeftTop(m_cards->currentWidget());
}

void ToolController::UpdateTabsOfPageControlLeftTop(QWidget* card) {
    if (!card) return;
    m_cards->setCurrentWidget(card);
    // A null card is ignored. The caption is translated on each call and shown after two spaces.
    Panel13->setText("  " + Translate(card->property("caption").toString()));
}

// Text editing ends only when the switch is away from Text. With SkipChangeEvent up, the new
// tool's fields are read, the card is shown (so pcControlsChange returns early), and the controls
// are refilled without any handler touching the view. The position card is read after the fill so
// its boxes show the view's state. Only then is the flag lowered and the view configured once.
void ToolController::btnToolClick(Tool tool) {
    QWidget* card = m_cardOf[std::size_t(tool)];
    if (tool != Tool::Text) endTextEditor();
    m_ctx.SkipChangeEvent = true;
    m_active = tool;
    readVectorFields(tool);
    m_buttons[std::size_t(tool)]->setChecked(true);
    m_cards->setCurrentWidget(card);
    m_bindings.fill();
    if (tool == Tool::Cursor) readPositionCard();
    m_ctx.SkipChangeEvent = false;
    applyActiveTool();
    UpdateTabsOfPageControlLeftTop(card);
}

void ToolController::readPositionCard() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    ie::LayerOptions& o = v->imageView()->layerOptions();
    const ie::LayerStack& layers = v->document().layers();
    // A snap distance of 0 is replaced by 10 in the view's own options, so the cell size never
    // shows 0.
    if (o.snapDist == 0) o.snapDist = 10;
    m_cellSize = o.snapDist;
    qobject_cast<QCheckBox*>(control("chLockAspectRatio"))
        ->setChecked(o.resizeAspectRatio == ie::AspectRatioMode::Always);
    qobject_cast<QCheckBox*>(control("chTransformGrips"))
        ->setChecked(layers.count() < 2 || layers.layer(1).boxVisible);
    qobject_cast<QCheckBox*>(control("chSnapToGrid"))->setChecked(o.snapToPos);
    qobject_cast<QLineEdit*>(control("EdCellSize"))->setText(QString::number(m_cellSize));
}

// Reacts only to page changes made outside btnToolClick. It selects the first tool in
// cardSearchOrder that owns the shown card, unless that tool is already checked.
void ToolController::pcControlsChange(int index) {
    if (m_ctx.SkipChangeEvent) return;
    QWidget* card = m_cards->widget(index);
    for (Tool tool : cardSearchOrder())
        if (m_cardOf[std::size_t(tool)] == card && !m_buttons[std::size_t(tool)]->isChecked())
            return btnToolClick(tool);
}

// Reconfigures only when the shown ImageView differs from the last one configured, and a newly
// shown view always starts with the Cursor tool. When no view is active, m_configured is cleared
// and nothing else happens.
void ToolController::followActiveView() {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    QObject* shown = view ? static_cast<QObject*>(view->imageView()) : nullptr;
    if (shown == m_configured.data()) return;
    m_configured = shown;
    if (view) btnToolClick(Tool::Cursor);
}

void ToolController::applyActiveTool() {
    if (m_ctx.SkipChangeEvent) return;
    if (project::VariantView* view = m_ctx.tabs.ActiveImageEnView()) {
        m_configured = view->imageView();
        configureView(m_active, *view);
    }
}

void ToolController::configureView(Tool tool, project::VariantView& variant) {
    ie::ImageView* view = variant.imageView();
    ie::Document& doc = variant.document();
    app::OptionFields& f = m_ctx.fields;
    // watch runs before any interaction is set, so this view's signals are connected first.
    watch(view);
    view->setToolTip({});
    const auto paint = [view](QString name, ie::PainterFactory factory) {
        view->setInteraction(
            std::make_unique<ie::PaintInteraction>(std::move(name), std::move(factory)));
    };
    switch (tool) {
    case Tool::Cursor: {
        doc.selection().clear();
        ie::LayerOptions& o = view->layerOptions();
        const auto* lock = qobject_cast<QCheckBox*>(control("chLockAspectRatio"));
        const auto* grid = qobject_cast<QCheckBox*>(control("chSnapToGrid"));
        const auto* grips = qobject_cast<QCheckBox*>(control("chTransformGrips"));
        // The box only says "always" or not: a stored mode it can't show (none, corner grips)
        // stays until the user ticks the box, so opening and saving keeps the project's value.
        if (lock->isChecked())
            o.resizeAspectRatio = ie::AspectRatioMode::Always;
        else if (o.resizeAspectRatio == ie::AspectRatioMode::Always)
            o.resizeAspectRatio = ie::AspectRatioMode::WithAlt;
        o.snapToPos = grid->isChecked();
        o.snapDist = m_cellSize;
        // Layer 0 is left alone, matching readPositionCard, which reads layer 1.
        for (int i = 1; i < doc.layers().count(); ++i)
            doc.layers().layer(i).boxVisible = grips->isChecked();
        view->setInteraction(std::make_unique<ie::LayerInteraction>());
        variant.keepViewParameters();
        view->updateOverlays();
        break;
    }
    case Tool::Hand:
        doc.selection().clear();
        view->setInteraction(std::make_unique<ie::ScrollInteraction>());
        view->updateOverlays();
        break;
    case Tool::Zoom:
        cmbZoomChange(m_zoomMode);
        break;
    case Tool::Select:
        configureSelect(*view);
        break;
    case Tool::Text:
    case Tool::Shape:
    case Tool::Line:
    case Tool::Polyline:
    case Tool::Path:
        configureVector(tool, *view);
        break;
    case Tool::Pencil:
        // Each painter factory captures its settings by value when the tool is configured. Later
        // field edits therefore reach the view only through the next applyActiveTool.
        paint("pencil", [s = pencilSettings(f)] {
            return std::make_unique<ie::BrushPainter>(QStringLiteral("Pencil"), s);
        });
        break;
    case Tool::Brush: {
        const BrushBuild build = brushSettings(f, m_library);
        // The missing file is remembered and shown under the brush card. An empty name clears the
        // note.
        m_missingFile = build.missingFile;
        if (auto* note = qobject_cast<QLabel*>(control("lblBrushFileMissing")))
            note->setText(m_missingFile.isEmpty()
                    ? QString()
                    : Translate("The brush file is missing") + ": " + m_missingFile);
        paint("brush", [s = build.brush] {
            return std::make_unique<ie::BrushPainter>(QStringLiteral("Brush"), s);
        });
        break;
    }
    case Tool::Eraser:
        paint("eraser", [s = eraserSettings(f)] {
            return std::make_unique<ie::BrushPainter>(QStringLiteral("Eraser"), s);
        });
        break;
    case Tool::Retouch:
        paint("retouch", [r = retouchBrush(f)] { return std::make_unique<ie::RetouchPainter>(r); });
        break;
    case Tool::Healing:
        paint("heal", [h = healSettings(f)] {
            return std::make_unique<ie::HealPainter>(h.width, h.height, h.range, h.method);
        });
        break;
    case Tool::Clone:
        // Finish is disabled on every configure, because a new interaction starts without a
        // cloning source.
        if (QWidget* finish = control("btnFinish3")) finish->setEnabled(false);
        view->setInteraction(std::make_unique<ie::CloneInteraction>(cloneSettings(f)));
        view->setToolTip(Translate("1. Click to select Cloning Source") + "\r\n"
            + Translate("2. Click elsewhere to begin cloning") + "\r\n"
            + Translate("3. Press ESC to end current cloning"));
        break;
    case Tool::Fill:
        view->setInteraction(std::make_unique<ie::FillInteraction>(fillSettings(f)));
        break;
    case Tool::ColorPicker:
        view->setInteraction(std::make_unique<ie::ColorPickerInteraction>());
        break;
    default:
        // A tool whose interaction is not built leaves the view without one.
        if (!m_geometryTools->configure(tool, variant)) view->setInteraction(nullptr);
    }
}

void ToolController::watch(ie::ImageView* view) {
    // The property marks a view as wired, so switching back to it does not connect its signals or
    // install the filter a second time.
    if (view->property("toolsWatch").toBool()) return;
    view->setProperty("toolsWatch", true);
    connect(view, &ie::ImageView::userInteraction, this,
        [this](ie::UserInteractionEvent e, int info) { ImageEnUserInteraction(e, info); });
    connect(view, &ie::ImageView::toolError, this, [this](const QString& message) {
        if (m_ctx.showError) m_ctx.showError(Translate(message));
    });
    connect(view, &ie::ImageView::imageChanged, this, [this] {
        if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
        if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
    });
    view->installEventFilter(new NudgeKeys(view, *this));
}

void ToolController::ImageEnUserInteraction(ie::UserInteractionEvent event, int info) {
    switch (event) {
    case ie::UserInteractionEvent::CloneStart:
    case ie::UserInteractionEvent::CloneCanceled:
        if (QWidget* finish = control("btnFinish3"))
            finish->setEnabled(event == ie::UserInteractionEvent::CloneStart);
        break;
    case ie::UserInteractionEvent::ColorPickerClick: {
        // info carries the picked colour, which becomes the shared brush colour. The controls are
        // refilled under the flag, so they show the colour without reconfiguring the view.
        m_ctx.fields.fCurrentBrushColor = app::TColor(info);
        const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
        m_bindings.fill();
        m_ctx.SkipChangeEvent = skip;
        break;
    }
    default:
        break;
    }
}

// Any arrow key returns true once a view is active, even when no layer moved. The view is
// repainted only when a layer actually moved.
bool ToolController::FormKeyDown(int key) {
    double dx = 0, dy = 0;
    if (!ie::arrowKeyStep(key, dx, dy)) return false;
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return false;
    if (ie::nudgeSelectedLayers(v->document(), dx, dy) > 0) v->imageView()->update();
    return true;
}

void ToolController::btnFinish3Click() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    if (auto* clone = dynamic_cast<ie::CloneInteraction*>(v->imageView()->interaction()))
        clone->endCloning(*v->imageView());
    v->imageView()->update();
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
}

// The tolerance is read as a percentage, and text that is not a number stops before an undo step
// is opened. The brush colour is replaced by m_replaceColor on the current image layer, limited to
// the selection unless it is empty.
void ToolController::btnReplaceColorOKClick() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    auto* layer = dynamic_cast<ie::ImageLayer*>(v->document().layers().current());
    if (!layer) return;
    bool ok = false;
    const double percent
        = static_cast<QLineEdit*>(control("edtReplaceTolerance"))->text().toDouble(&ok);
    if (!ok) return;
    ie::UndoTransaction step(v->document(), QStringLiteral("Replace Color"));
    const ie::Selection& sel = v->document().selection();
    ie::proc::castColorRange(layer->bitmap, rgbaOf(m_ctx.fields.fCurrentBrushColor),
        rgbaOf(m_replaceColor), percentTo255(percent), sel.isEmpty() ? nullptr : &sel);
    step.commit();
    v->imageView()->update();
}

void ToolController::btnBrushAlongThePathClick() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    // Selecting the Brush tool first shows its card and configures the view. The stroke's settings
    // are then rebuilt from the fields.
    btnToolClick(Tool::Brush);
    const BrushBuild build = brushSettings(m_ctx.fields, m_library);
    if (!brushAlongPaths(v->document(), build.brush)) {
        if (m_ctx.showError)
            m_ctx.showError(
                Translate("Select one or more paths above an image layer to stroke them."));
        return;
    }
    v->imageView()->update();
}

void ToolController::cmbZoomChange(int ItemIndex) {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    // Does nothing while handlers are muted, without an active view, or when another tool is
    // active. Index 1 selects area zoom; any other index selects zoom in and out.
    if (m_ctx.SkipChangeEvent || !v || m_active != Tool::Zoom) return;
    if (ItemIndex == 1)
        v->imageView()->setInteraction(std::make_unique<ie::ZoomAreaInteraction>());
    else
        v->imageView()->setInteraction(std::make_unique<ie::ZoomInteraction>());
}

QImage ToolController::tipPreview() const {
    ie::proc::BrushSettings s;
    switch (m_active) {
    case Tool::Brush:
        s = brushSettings(m_ctx.fields, m_library).brush;
        break;
    case Tool::Eraser:
        s = eraserSettings(m_ctx.fields);
        break;
    case Tool::Clone:
        s = cloneSettings(m_ctx.fields);
        break;
    case Tool::Retouch:
    // Healing always previews a rectangle with no feathering at the healing size. Retouch maps its
    // dab shape to a rectangle or a circle and keeps its own feathering.
    case Tool::Healing: {
        const ie::proc::RetouchBrush r = retouchBrush(m_ctx.fields);
        const bool heal = m_active == Tool::Healing;
        s.width = heal ? m_ctx.fields.fCurrentHealingWidth : r.width;
        s.height = heal ? m_ctx.fields.fCurrentHealingHeight : r.height;
        s.shape = heal || r.shape == ie::proc::DabShape::Rectangle ? ie::proc::BrushShape::Rectangle
                                                                   : ie::proc::BrushShape::Circle;
        s.feathering = heal ? 0 : r.feathering;
        break;
    }
    default:
        // Tools without a tip give a null image, which showPreview turns into an empty pixmap.
        return {};
    }
    const ie::proc::BrushTip tip = ie::proc::makeBrushTip(s);
    QImage out(tip.width, tip.height, QImage::Format_ARGB32);
    for (int y = 0; y < tip.height; ++y)
        for (int x = 0; x < tip.width; ++x) {
            // Each pixel's alpha comes from the tip's mask. Its colour comes from the row-major
            // colours, at index y * width + x, or is white when the tip has none.
            const int a = tip.at(x, y);
            const ie::Rgba c = tip.colors.empty() ? ie::Rgba { 255, 255, 255, 255 }
                                                  : tip.colors[std::size_t(y) * tip.width + x];
            out.setPixel(x, y, qRgba(c.r, c.g, c.b, a));
        }
    return out;
}

} // namespace vst::tools

// The tool cards of the settings panel: one page of pcControls per tool, its rows bound to the
// tool-settings fields.
#include "tools/ui/ToolController.h"

#include "app/Translation.h"
#include "layers/BlendOperation.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "tools/ui/GeometryTools.h"
#include "tools/ui/SliderPopups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>

namespace vst::tools {

using app::Translate;

namespace {

// Closes a card's grid so its rows stay at the top.
void finish(QWidget* card) {
    // The card's layout must be a QGridLayout, because this cast is not checked. The stretch goes
    // on the row after the last one, so spare height collects below the controls.
    auto* grid = static_cast<QGridLayout*>(card->layout());
    grid->setRowStretch(grid->rowCount(), 1);
}

// Shared by the shape lists of the eraser, retouch and clone cards, in this order.
const QStringList kShapes { "Circle", "Rectangle" };

} // namespace

// Registers the card twice: in the stack, and in m_cardOf under the tool's index. Its object name
// and caption come from the tool table, and the caption is later translated into the panel header.
QWidget* ToolController::newCard(Tool tool) {
    auto* card = new QWidget(m_cards);
    card->setObjectName(toolInfo(tool).card);
    card->setProperty("caption", QString::fromUtf8(toolInfo(tool).caption));
    m_cards->addWidget(card);
    m_cardOf[std::size_t(tool)] = card;
    return card;
}

// Every tool in toolTable gets a card, in table order, so the stack's page indices follow the
// table.
void ToolController::buildCards() {
    using Build = void (ToolController::*)(QWidget*);
    const std::pair<Tool, Build> builders[] = {
        { Tool::Cursor, &ToolController::buildPositionCard },
        { Tool::Hand, &ToolController::buildHandCard },
        { Tool::Zoom, &ToolController::buildZoomCard },
        { Tool::Pencil, &ToolController::buildPencilCard },
        { Tool::Brush, &ToolController::buildBrushCard },
        { Tool::Retouch, &ToolController::buildRetouchCard },
        { Tool::Healing, &ToolController::buildHealCard },
        { Tool::Clone, &ToolController::buildCloneCard },
        { Tool::Eraser, &ToolController::buildEraserCard },
        { Tool::Fill, &ToolController::buildFillCard },
        { Tool::ColorPicker, &ToolController::buildColorPickerCard },
        { Tool::Select, &ToolController::buildSelectCard },
        { Tool::Text, &ToolController::buildTextCard },
        { Tool::Shape, &ToolController::buildShapeCard },
        { Tool::Line, &ToolController::buildLineCard },
        { Tool::Polyline, &ToolController::buildPolylineCard },
        { Tool::Path, &ToolController::buildPathCard },
    };
    for (const ToolInfo& t : toolTable()) {
        QWidget* card = newCard(t.tool);
        Build build = &ToolController::buildUnbuiltCard;
        for (const auto& [tool, b] : builders)
            if (tool == t.tool) build = b;
        // When a tool has a builder in the list, GeometryTools is never asked. For an unlisted
        // tool, GeometryTools may build the card; only if buildCard returns false does
        // buildUnbuiltCard add its placeholder note. Every card is finished afterwards, whoever
        // built it.
        if (build != &ToolController::buildUnbuiltCard || !m_geometryTools->buildCard(t.tool, card))
            (this->*build)(card);
        finish(card);
    }
}

void ToolController::buildUnbuiltCard(QWidget* card) {
    // The selection settings and the cards of the vector, crop and measuring tools come with
    // their tools; until then the card says so instead of showing controls that do nothing.
    CardBuilder b(card, *m_host, m_bindings);
    b.note("lblToolNotBuilt", "The settings of this tool are not available yet.");
}

// These three boxes are not bound to option fields. readPositionCard sets them from the active
// view, and configureView writes them back through applyActiveTool.
void ToolController::buildPositionCard(QWidget* card) {
    CardBuilder b(card, *m_host, m_bindings);
    const std::pair<const char*, const char*> boxes[] = {
        { "chLockAspectRatio", "Lock Aspect Ratio" },
        { "chTransformGrips", "Transform Grips" },
        { "chSnapToGrid", "Snap to Grid" },
    };
    for (const auto& [name, text] : boxes) {
        auto* box = new QCheckBox(card);
        box->setObjectName(name);
        // Each translator keeps the English text, so every retranslation starts from the source
        // text rather than from the previous translation.
        m_bindings.translators.push_back([box, english = QString(text)] {
            box->setText(Translate(english));
            box->setAccessibleName(box->text());
        });
        b.wide(box);
        // While SkipChangeEvent is raised, as during a refill, a toggle does not reconfigure the
        // view.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!m_ctx.SkipChangeEvent) applyActiveTool();
        });
    }
    // The edit shows the view's snapping reach.
    const QLineEdit* cellSize
        = b.numeric("EdCellSize", "Cell Size:", m_cellSize, 5, 100000000, 5, 100);
    // The row's slider button, which numeric names from the edit's name, is renamed so its name
    // stays apart from the edit's.
    b.nameLabelOf(cellSize, "lblCellSize");
    control("btnEdCellSizeSlider")->setObjectName("btnCellSizeSlider");
    buildPositionCommands(b, card);
}

void ToolController::buildHandCard(QWidget* card) {
    CardBuilder b(card, *m_host, m_bindings);
    // The Hand and Zoom cards each have a Full Screen button. Both call the same context callback,
    // and only when it is set.
    b.button("btnFullScreen2", "Full Screen", [this] {
        if (m_ctx.toggleFullScreen) m_ctx.toggleFullScreen();
    });
}

void ToolController::buildZoomCard(QWidget* card) {
    CardBuilder b(card, *m_host, m_bindings);
    // The chosen index is stored in m_zoomMode. cmbZoomChange swaps the interaction only while the
    // Zoom tool is active.
    b.list("cmbZoom", "Zoom Mode:", { "Zoom In/Out", "Select Zoom Area" }, m_zoomMode, true,
        [this] { cmbZoomChange(m_zoomMode); });
    b.button("btnZoom100", "100% Zoom", [this] {
        // With no active view, the zoom buttons still refresh the status caption.
        if (project::VariantView* v = m_ctx.tabs.ActiveImageEnView()) v->imageView()->setZoom(100);
        if (m_ctx.UpdateStatusCaption) m_ctx.UpdateStatusCaption(true);
    });
    b.button("btnZoomFit", "Fit the Area", [this] {
        if (project::VariantView* v = m_ctx.tabs.ActiveImageEnView()) v->imageView()->fit();
        if (m_ctx.UpdateStatusCaption) m_ctx.UpdateStatusCaption(true);
    });
    b.button("btnFullScreen", "Full Screen", [this] {
        if (m_ctx.toggleFullScreen) m_ctx.toggleFullScreen();
    });
}

void ToolController::buildPencilCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    b.numeric("edtPencilSize", "Pen width: ", f.fCurrentPencilSize, 1, 10000, 1, 100);
    b.color("btnPencilColor", "Color:", f.fCurrentBrushColor);
}

void ToolController::buildBrushCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    b.list("cmbBrushType", "Brush:", { "Solid", "Gradient", "Spray", "Textured" },
        f.fCurrentBrushType, true, [this] { updateBrushControls(); });
    b.names("_cmbBrushShape", "Shape:", m_library.shapes(), f.fCurrentBrushShape_Name);
    b.button("btnBrushShapesFolder", "Open the Brushes folder",
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_library.shapesFolder())); });
    b.sizePair(
        "edtBrushWidth", "edtBrushHeight", f.fCurrentBrushWidth, f.fCurrentBrushHeight, 1, 100000);
    b.numeric("edtBrushFeather", "Feathering: ", f.fCurrentBrushFeather, 0, 10000, 0, 50);
    b.numeric("edtBrushTransparency", "Opacity: ", f.fCurrentBrushOpacity, 0, 100, 0, 100);
    // Lists every blend operation from value 0 up to Luminosity, so an entry's position equals its
    // BlendOperation value.
    QStringList operations;
    for (int i = 0; i <= int(ie::BlendOperation::Luminosity); ++i)
        operations << QString::fromUtf8(ie::blendOperationName(ie::BlendOperation(i)).data());
    b.list("cmbBrushOperation", "Operation:", operations, f.fCurrentBrushOperation, false);
    b.angle("edtBrushAngle", "Angle:", f.fCurrentBrushAngle, 0, 10000);
    // Four pages in the same order as the Brush list (Solid, Gradient, Spray, Textured), tied to
    // fCurrentBrushType.
    QStackedWidget* sub = b.subcards("cbBrushType", 4, f.fCurrentBrushType);
    {
        CardBuilder solid(sub->widget(0), *m_host, m_bindings);
        // Solid and Spray share fCurrentBrushColor with the pencil, fill and colour picker cards,
        // so a colour picked on one card appears on the others at the next fill.
        solid.color("btnBrushColor", "Color:", f.fCurrentBrushColor);
        finish(sub->widget(0));
    }
    {
        CardBuilder g(sub->widget(1), *m_host, m_bindings);
        g.color("btnBrushGradientColor1", "Colors:", f.fCurrentBrushGradient_Color1);
        // This button has an empty label, so its accessible name comes from its own translator,
        // for example "Colors 2" in English.
        QToolButton* second = g.color("btnBrushGradientColor2", "", f.fCurrentBrushGradient_Color2);
        m_bindings.translators.push_back(
            [second] { second->setAccessibleName(Translate("Colors") + " 2"); });
        g.list("cmbBrushGradientType", "Direction:",
            { "None", "Horizontal", "Vertical", "Horizontal Center", "Vertical Center", "Diagonal",
                "Diagonal 2", "Diagonal Center", "Diagonal Center 2", "Left", "Right", "Top",
                "Bottom", "Top Left", "Top Right", "Bottom Left", "Bottom Right" },
            f.fCurrentBrushGradient_Type);
        finish(sub->widget(1));
    }
    {
        CardBuilder s(sub->widget(2), *m_host, m_bindings);
        s.color("btnBrushSprayColor", "Color:", f.fCurrentBrushColor);
        s.numeric(
            "edtBrushSprayDensity", "Dencity:", f.fCurrentBrushSpray_Density, 0, 10000, 0, 100);
        finish(sub->widget(2));
    }
    {
        CardBuilder t(sub->widget(3), *m_host, m_bindings);
        t.names("cmbexBrushTexture", "Image:", m_library.textures(), f.fCurrentBrushTexture_Name);
        t.numeric("edtBrushTextureStep", "Step: ", f.fCurrentBrushTexture_Step, 0, 10000, 0, 100);
        finish(sub->widget(3));
    }
    // Stays empty until configureView reports a missing brush file.
    b.note("lblBrushFileMissing", "");
    // Runs on every fill, so the enabled controls and the shown page follow the stored brush type
    // even when the Brush list's handler did not run.
    m_bindings.fillers.push_back([this] { updateBrushControls(); });
}

// Type 2 is Spray, by the list's order. The slider button of the angle edit is disabled along with
// the edit.
void ToolController::updateBrushControls() {
    // Spray paints a circle of dots: its tip and angle are not used.
    const bool spray = m_ctx.fields.fCurrentBrushType == 2;
    for (const char* name :
        { "_cmbBrushShape", "btnBrushShapesFolder", "edtBrushAngle", "btnedtBrushAngleSlider" })
        if (QWidget* w = control(name)) w->setEnabled(!spray);
    // Clamping to 0..3 means an out-of-range stored type still shows a real page.
    if (auto* sub = qobject_cast<QStackedWidget*>(control("cbBrushType")))
        sub->setCurrentIndex(std::clamp(m_ctx.fields.fCurrentBrushType, 0, 3));
}

void ToolController::buildEraserCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    // Only type 1 (Background Eraser) shows the second page. Any other value shows the standard
    // page.
    b.list("cmbEraserType", "Type:", { "Standard Eraser", "Background Eraser" },
        f.fCurrentEraserType, true, [this] {
            if (auto* s = qobject_cast<QStackedWidget*>(control("cbEraserType")))
                s->setCurrentIndex(m_ctx.fields.fCurrentEraserType == 1 ? 1 : 0);
        });
    b.list("cmbEraserShape", "Shape:", kShapes, f.fCurrentEraserShape);
    b.sizePair("edtEraserWidth", "edtEraserHeight", f.fCurrentEraserWidth, f.fCurrentEraserHeight,
        1, 100000);
    b.numeric(
        "edtEraserTransparency", "Transparency: ", f.fCurrentEraserTransparency, 0, 100, 0, 100);
    // The feathering and tolerance rows sit on separate pages, so only the row for the current
    // eraser type is visible.
    QStackedWidget* sub = b.subcards("cbEraserType", 2, f.fCurrentEraserType);
    CardBuilder standard(sub->widget(0), *m_host, m_bindings);
    standard.numeric("edtEraserFeathering", "Feathering: ", f.fCurrentEraser_Standard_Feathering, 0,
        100000, 0, 50);
    finish(sub->widget(0));
    CardBuilder background(sub->widget(1), *m_host, m_bindings);
    background.numeric(
        "edtEraserTolerance", "Tolerance:", f.fCurrentEraser_Smart_Tolerance, 0, 100, 0, 100);
    finish(sub->widget(1));
}

void ToolController::buildRetouchCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    b.list("cmbRetouchTool", "Type:",
        { "Smudge", "Blur", "Motion Blur", "Auto Sharpness", "Sharpen", "Unsharpen", "Smooth",
            "Pixelize", "Lightening", "Darkening", "Colorizing", "Decolorizing", "Wave" },
        f.fCurrentRetouchType, true, [this] {
            // Clamped to the 13 pages, 0 to 12, which follow the type list's order.
            if (auto* s = qobject_cast<QStackedWidget*>(control("cbRetouch")))
                s->setCurrentIndex(std::clamp(m_ctx.fields.fCurrentRetouchType, 0, 12));
        });
    b.list("cmbRetouch_Shape", "Shape:", kShapes, f.fCurrentRetouchShape);
    b.sizePair("edtRetouch_Width", "edtRetouch_Height", f.fCurrentRetouchWidth,
        f.fCurrentRetouchHeight, 1, 100000);
    b.numeric(
        "edtRetouch_Feathering", "Feathering: ", f.fCurrentRetouchFeathering, 0, 10000, 0, 50);
    QStackedWidget* sub = b.subcards("cbRetouch", 13, f.fCurrentRetouchType);
    // field is a reference, so each row binds straight to its option field. The first pair limits
    // the edit and the second the slider. For example, motion-blur angle accepts -10000..10000
    // while its slider covers 0..365.
    struct Param {
        int type;
        const char* name;
        const char* label;
        int& field;
        int min, max, sliderMin, sliderMax;
    };
    // type is the page index, meaning the position in the Type list. Rows sharing a type stack on
    // one page in the order listed here.
    const Param params[] = {
        { 0, "edtRetouch_SmudgePressure", "Pressure (0..20):", f.fCurrentRetouch_SmudgePressure, 0,
            20, 0, 20 },
        { 0, "edtRetouch_SmudgeBlur", "Blur (0..50):", f.fCurrentRetouch_SmudgeBlur, 0, 50, 0, 50 },
        { 1, "edtRetouch_BlurRadius", "Blur (>0):", f.fCurrentRetouch_BlurRadius, 1, 10000, 1, 50 },
        { 2, "edtRetouch_MotionBlurAngle", "Angle:", f.fCurrentRetouch_MotionBlurAngle, -10000,
            10000, 0, 365 },
        { 2, "edtRetouch_MotionBlurRadius", "Radius (>0):", f.fCurrentRetouch_MotionBlurRadius, 1,
            50, 1, 50 },
        { 2, "edtRetouch_MotionBlurSigma", "Sigma (>0):", f.fCurrentRetouch_MotionBlurSigma, 1,
            10000, 1, 100 },
        { 3, "edtRetouch_AutosharpenIntensity",
            "Intencity (0..100):", f.fCurrentRetouch_AutosharpenIntensity, 0, 100, 0, 100 },
        { 3, "edtRetouch_AutoSharpenRate", "Rate (0..100):", f.fCurrentRetouch_AutoSharpenRate, 0,
            100, 0, 100 },
        { 4, "edtRetouch_SharpenIntensity",
            "Intencity (1..100):", f.fCurrentRetouch_SharpenIntensity, 1, 100, 1, 100 },
        { 4, "edtRetouch_SharpenNeighbourhood",
            "Neibourhood (>0):", f.fCurrentRetouch_SharpenNeighbourhood, 1, 10000, 1, 50 },
        { 5, "edtRetouch_UnsharpenAmount", "Amount (0..50):", f.fCurrentRetouch_UnsharpenAmount, 0,
            50, 0, 50 },
        { 5, "edtRetouch_UnsharpenThreshold",
            "Threshold (0..100):", f.fCurrentRetouch_UnsharpenThreshold, 0, 100, 0, 100 },
        { 5, "edtRetouch_UnsharpenRadius", "Radius (>0):", f.fCurrentRetouch_UnsharpenRadius, 1,
            100000, 1, 100 },
        { 6, "edtRetouch_SmoothRadius", "Radius (>0):", f.fCurrentRetouch_SmoothRadius, 1, 100000,
            1, 50 },
        { 7, "edtRetouch_PixelizeBlockSize",
            "Block Size (>0):", f.fCurrentRetouch_PixelizeBlockSize, 1, 100000, 1, 100 },
        { 8, "edtRetouch_BrightnessAdjustment_Up",
            "Value (0..255):", f.fCurrentRetouch_BrightnessAdjustment_Up, 0, 255, 0, 255 },
        { 9, "edtRetouch_BrightnessAdjustment_Down",
            "Value (0..255):", f.fCurrentRetouch_BrightnessAdjustment_Down, 0, 255, 0, 255 },
        { 10, "edtRetouch_SaturationAmount_Up",
            "Value (0..100):", f.fCurrentRetouch_SaturationAmount_Up, 0, 100, 0, 100 },
        { 11, "edtRetouch_SaturationAmount_Down",
            "Value (0..100):", f.fCurrentRetouch_SaturationAmount_Down, 0, 100, 0, 100 },
        { 12, "edtRetouch_WaveAmplitude", "Amplitude (>0):", f.fCurrentRetouch_WaveAmplitude, 1,
            10000, 1, 100 },
        { 12, "edtRetouch_WaveLength", "Length (>0):", f.fCurrentRetouch_WaveLength, 1, 100000, 0,
            100 },
        { 12, "edtRetouch_WavePhase", "Phase (0..359):", f.fCurrentRetouch_WavePhase, 0, 359, 0,
            359 },
    };
    // A builder is made for every page up front, so the rows of one type all go to the same
    // builder and append below each other.
    std::vector<std::unique_ptr<CardBuilder>> pages;
    for (int i = 0; i < 13; ++i)
        pages.push_back(std::make_unique<CardBuilder>(sub->widget(i), *m_host, m_bindings));
    for (const Param& p : params)
        pages[std::size_t(p.type)]->numeric(
            p.name, p.label, p.field, p.min, p.max, p.sliderMin, p.sliderMax);
    // Pages are finished only after all their rows exist, because the stretch must follow the last
    // row.
    for (int i = 0; i < 13; ++i)
        finish(sub->widget(i));
}

void ToolController::buildHealCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    b.list("cmbHealingMethod", "Method:", { "Navier-Stokes", "Telea" }, f.fCurrentHealingMethod);
    b.sizePair("edHealingWidth", "edHealingHeight", f.fCurrentHealingWidth, f.fCurrentHealingHeight,
        1, 100000);
    // The edit accepts 0, but the slider starts at 1.
    b.numeric("edHealingRange", "Range:", f.fCurrentHealing_Range, 0, 10000, 1, 50);
}

void ToolController::buildCloneCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    b.list("cmbCloneShape", "Shape:", kShapes, f.fCurrentCloneShape);
    b.sizePair(
        "edtCloneWidth", "edtCloneHeight", f.fCurrentCloneWidth, f.fCurrentCloneHeight, 1, 100000);
    b.numeric("edtCloneFeathering", "Feathering: ", f.fCurrentCloneFeathering, 0, 100000, 0, 50);
    // Finish starts disabled. ToolController enables it on CloneStart, and disables it on
    // CloneCanceled or whenever the Clone tool is configured.
    b.button("btnFinish3", "Finish", [this] { btnFinish3Click(); })->setEnabled(false);
}

void ToolController::buildFillCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    b.list(
        "cmbFillType", "Type:", { "Color Fill", "Alpha Fill" }, f.fCurrentFillMode, true, [this] {
            if (auto* s = qobject_cast<QStackedWidget*>(control("cbFillType")))
                s->setCurrentIndex(m_ctx.fields.fCurrentFillMode == 1 ? 1 : 0);
        });
    b.numeric("edtFillTolerance", "Tolerance:", f.fCurrentFillTolerance, 0, 100, 0, 100);
    QStackedWidget* sub = b.subcards("cbFillType", 2, f.fCurrentFillMode);
    CardBuilder color(sub->widget(0), *m_host, m_bindings);
    color.color("btnFillColor", "Color:", f.fCurrentBrushColor);
    finish(sub->widget(0));
    CardBuilder alpha(sub->widget(1), *m_host, m_bindings);
    alpha.numeric("edtFillAlpha", "Opacity:", f.fCurrentFillOpacityValue, 0, 100, 0, 100);
    finish(sub->widget(1));
}

void ToolController::buildColorPickerCard(QWidget* card) {
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, *m_host, m_bindings);
    b.color("btnColorPickerColor", "Color:", f.fCurrentBrushColor);
    // The check box is not bound to a field: its state lives only in the widget.
    auto* replace = new QCheckBox(card);
    replace->setObjectName("chReplaceWith");
    // The label text goes through translateLabel, while the accessible name is translated without
    // the colon.
    m_bindings.translators.push_back([replace] {
        replace->setText(translateLabel("Replace With:"));
        replace->setAccessibleName(Translate("Replace With"));
    });
    b.wide(replace);
    // The new colour and tolerance live in controller members rather than option fields.
    b.color("btnReplaceNewColor", "New Color:", m_replaceColor);
    b.numeric("edtReplaceTolerance", "Tolerance (%):", m_replaceTolerance, 0, 100, 0, 100);
    b.button("btnReplaceColorOK", "Replace", [this] { btnReplaceColorOKClick(); });
    // Enables the four replace controls, the tolerance slider button among them, only while the
    // box is ticked. It runs on every toggle and again on every fill, so the controls never lag
    // behind the box.
    const auto follow = [this, replace] {
        for (const char* name : { "btnReplaceNewColor", "edtReplaceTolerance",
                 "btnedtReplaceToleranceSlider", "btnReplaceColorOK" })
            if (QWidget* w = control(name)) w->setEnabled(replace->isChecked());
    };
    connect(replace, &QCheckBox::toggled, this, follow);
    m_bindings.fillers.push_back(follow);
}

} // namespace vst::tools

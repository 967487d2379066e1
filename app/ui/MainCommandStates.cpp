// The main window's command states: which commands and controls are enabled for the active
// variant, its layers, selection and history, and the Undo and Redo captions.
#include "app/ui/Main.h"

#include "app/Translation.h"
#include "app/ui/TColorConversion.h"
#include "app/ui/UnbuiltActions.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/PolylineLayer.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/VariantView.h"
#include "tools/ui/ClipboardImage.h"
#include "tools/ui/ToolController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHash>
#include <QMimeData>
#include <QToolButton>

namespace vst::app {

namespace {

// Commands of these categories need an open image, except the few that don't touch one.
bool needsActiveView(const QAction* a) {
    static const QStringList kCategories { "Image", "View", "Layers", "Colors", "Filters", "AI" };
    static const QStringList kAlways { "ActionAlwaysOnTop", "ActionLanguage0", "ActionAI_APIKey",
        "ActionAddLanguage" };
    // The autosave interval is an option of the program, set with or without an image.
    return kCategories.contains(a->property("category").toString())
        && !kAlways.contains(a->objectName()) && !a->objectName().startsWith("ActionAutoSave");
}

// Commands and controls that exist exactly while a variant is open. Controls of panels that
// are not built yet are simply not found.
const QStringList& namesNeedingView() {
    static const QStringList names { "btnCursorTool", "btnHandTool", "btnZoomTool", "btnSelectTool",
        "btnCropAreaTool", "btnHorizonTool", "btnWarpAreaTool", "btnShapeTool", "btnTextTool",
        "btnLineTool", "btnPolylineTool", "btnPathTool", "btnPencilTool", "btnBrushTool",
        "btnRetouchTool", "btnHealingTool", "btnCloneTool", "btnEraserTool", "btnFillTool",
        "btnColorPickerTool", "btnMeasureTool", "btnLayerAdd", "ActionClose", "ActionCloseAll",
        "ActionSave", "ActionSaveAs", "ActionOpenAndPlace", "ActionPrinterSetup",
        "ActionPrinterPreview", "ActionGraphicLibrary", "ActionSaveAllToFolder",
        "ActionExportAllToFolder", "ActionExportAs", "ActionClearHistory", "lblColorDepth",
        "lblSize", "EdZoom", "btnZoomPresets", "cmbLayersAlign", "chTransformGrips",
        "chLockAspectRatio", "chSnapToGrid", "btAddVersion", "btnCreateVersionsUsingPresets",
        "ActionSelectAll", "ActionBlend", "ActionFill", "ActionBorder", "ActionLayerNew0",
        "ActionDetectObject" };
    return names;
}

const QStringList& namesNeedingSelection() {
    static const QStringList names { "ActionLayerViaCut", "ActionLayerViaCopy",
        "ActionCropToSelection", "ActionInvertSelection", "ActionBlurOutsideSelection0" };
    return names;
}

// The Position card's layer transform buttons.
const QStringList& layerTransformButtons() {
    static const QStringList names { "btnLayerRotateLeft", "btnLayerRotateRight",
        "btnLayerRotateAngle", "btnLayerFlipHorizontal", "btnLayerFlipVertical", "btnLayerResize",
        "btnLayerCrop", "btnLayerWarp", "btnLayerPerspective", "btnLayerRoundCorners" };
    return names;
}

const QStringList& alignButtons() {
    static const QStringList names { "btnAlignLeftEdges", "btnCenterHorizontally",
        "btnAlignRightEdges", "btnAlignTopEdges", "btnCenterVertically", "btnAlignBottomEdges" };
    return names;
}

// The Mode entry whose pixel format the background has; empty for formats without one.
QString modeActionFor(ie::PixelFormat format) {
    switch (format) {
    case ie::PixelFormat::Gray8:
        return "ActionModeGrayScale8";
    case ie::PixelFormat::Rgb24:
        return "ActionModeRGB24";
    case ie::PixelFormat::Palette8:
        return "ActionModeRGB8";
    case ie::PixelFormat::Rgba32:
        return "ActionModeRGB32";
    case ie::PixelFormat::Cmyk32:
        return "ActionModeCMYK";
    default:
        return {};
    }
}

/// What the rules read from the active variant.
struct VariantState {
    bool open = false;
    int currentLayer = -1;
    bool currentIsMask = false;
    bool currentIsPath = false;
    bool currentIsShapeOrPolyline = false;
    int selectedLayers = 0;
    int selectedAboveBackground = 0;
    bool hasSelection = false;
    bool canUndo = false;
    bool canRedo = false;
    QString undoCaption;
    QString redoCaption;
    QString modeAction;
};

VariantState readState(project::VariantView* view) {
    VariantState s;
    if (!view) return s;
    const ie::Document& doc = view->document();
    s.open = true;
    s.currentLayer = doc.layers().currentIndex();
    if (const ie::Layer* layer
        = s.currentLayer >= 0 ? &doc.layers().layer(s.currentLayer) : nullptr) {
        const auto* polyline = dynamic_cast<const ie::PolylineLayer*>(layer);
        s.currentIsMask = layer->isMask;
        s.currentIsPath = polyline && polyline->isPath;
        s.currentIsShapeOrPolyline = polyline || layer->kind() == ie::LayerKind::Shape;
    }
    s.selectedLayers = int(doc.selectedLayers().size());
    for (int i : doc.selectedLayers())
        s.selectedAboveBackground += i > 0 ? 1 : 0;
    s.hasSelection = !doc.selection().isEmpty();
    const ie::UndoStack& undo = doc.undoStack();
    s.canUndo = undo.undoCount() > 0;
    s.canRedo = undo.redoCount() > 0;
    if (s.canUndo) s.undoCaption = Translate(undo.undoCaption(undo.undoCount() - 1));
    if (s.canRedo) s.redoCaption = Translate(undo.redoCaption(0));
    if (!doc.layers().isEmpty()) {
        if (const auto* image = dynamic_cast<const ie::ImageLayer*>(&doc.layers().background()))
            s.modeAction = modeActionFor(image->bitmap.pixelFormat());
    }
    return s;
}

// The window's named widgets, found in one walk over it: the rules look up dozens of names on
// every refresh.
class NamedControls {
public:
    explicit NamedControls(const QObject& root) {
        for (QWidget* w : root.findChildren<QWidget*>())
            if (!w->objectName().isEmpty()) m_byName.insert(w->objectName(), w);
    }
    template <typename T = QWidget> T* find(const QString& name) const {
        return qobject_cast<T*>(m_byName.value(name));
    }
    bool isChecked(const QString& name) const {
        const auto* box = find<QAbstractButton>(name);
        return box && box->isChecked();
    }
    int comboIndex(const QString& name) const {
        const auto* combo = find<QComboBox>(name);
        return combo ? combo->currentIndex() : -1;
    }

private:
    QHash<QString, QWidget*> m_byName;
};

} // namespace

void TRovazEvaderurMainForm::setControlEnabled(const QString& name, bool enabled) {
    if (QAction* a = action(name))
        a->setEnabled(enabled);
    else if (QWidget* w = findChild<QWidget*>(name))
        w->setEnabled(enabled);
}

void TRovazEvaderurMainForm::UpdateButtonStatus() {
    // A new tab, a tab switch or a variant switch starts with the Select Layer tool.
    if (m_tools) m_tools->followActiveView();
    const VariantState s = readState(m_tabs->ActiveImageEnView());
    const bool a = s.open;
    const bool above = a && s.currentLayer > 0;
    const NamedControls controls(*this);
    const auto enable = [&](const QString& name, bool enabled) {
        if (QAction* act = action(name))
            act->setEnabled(enabled);
        else if (QWidget* w = controls.find(name))
            w->setEnabled(enabled);
    };
    for (const auto& [name, act] : m_actions)
        if (needsActiveView(act)) act->setEnabled(a);
    for (const QString& name : namesNeedingView())
        enable(name, a);
    for (const QString& name : namesNeedingSelection())
        enable(name, a && s.hasSelection);

    // Deselect drops the selection, and without one the layer selection (Esc, then Esc again).
    enable("ActionDeselect", a && (s.hasSelection || s.selectedLayers > 0));

    QAction* undo = action("ActionUndo");
    QAction* redo = action("ActionRedo");
    undo->setText(
        s.canUndo ? Translate("Undo") + " " + s.undoCaption : Translate("Undo last change"));
    redo->setText(s.canRedo ? Translate("Redo") + " " + s.redoCaption : Translate("Redo"));
    undo->setEnabled(s.canUndo);
    redo->setEnabled(s.canRedo);
    for (const char* name : { "btnHistoryFirst", "btnHistoryPrevious", "btnHistoryClear" })
        enable(name, s.canUndo);
    for (const char* name : { "btnHistoryNext", "btnHistoryLast" })
        enable(name, s.canRedo);

    // Layers: the background can't be removed, duplicated or made a mask; paths take no
    // transforms, masks or effects.
    for (const char* name : { "btnLayerRemove", "ImageEnViewLayersRemoveCurrent1",
             "ActionLayerDuplicate", "ActionLayerArrange0", "ActionLayerChangePosition" })
        enable(name, above);
    enable("ActionLayerDuplicateInto", a && m_tabs->tabCount() > 1);
    enable("ActionLayerMaskSetThisLayerAsMask", above && !s.currentIsMask && !s.currentIsPath);
    enable("ActionLayerUnsetThisMask", a && s.currentIsMask);
    enable("ActionLayerConvertToPolyline", a && s.currentIsShapeOrPolyline);
    enable("ActionLayerTransform0", a && !s.currentIsPath);
    enable("ActionLayerMaskAdd0", a && !s.currentIsPath);
    enable("ActionEffects", a && !s.currentIsMask && !s.currentIsPath);
    for (const QString& name : layerTransformButtons())
        enable(name, a && !s.currentIsPath);

    // Alignment: several layers, or one layer against the canvas ("Align to:" entry 1).
    const bool toCanvas = controls.comboIndex("cmbLayersAlign") == 1;
    for (const QString& name : alignButtons())
        enable(name, s.selectedLayers > 1 || (s.selectedLayers == 1 && toCanvas));
    // Spacing needs two layers that can move: the background never does.
    for (const char* name : { "btnEqualGapsVertical", "btnEqualGapsHorizontal" })
        enable(name, s.selectedAboveBackground > 1);
    const bool grid = a && controls.isChecked("chSnapToGrid");
    for (const char* name : { "lblCellSize", "EdCellSize", "btnCellSizeSlider" })
        enable(name, grid);
    const bool wand = controls.comboIndex("cmbSelectTool") == 4;
    for (const char* name :
        { "lblSelect_Tolerance", "edtSelect_Tolerance", "btnSelect_ToleranceSlider" })
        enable(name, wand);

    // Variants: the first can't be made the default again, the last can't be removed.
    if (const auto* list = controls.find<QAbstractItemView>("lbVersions")) {
        const int rows = list->model() ? list->model()->rowCount() : 0;
        enable("btnSetAsMainVersion", a && list->currentIndex().row() > 0);
        enable("btnRemoveVersion", a && rows > 1);
    }

    if (a)
        for (QAction* mode : m_modeGroup->actions())
            mode->setChecked(mode->objectName() == s.modeAction);
    btnTabsList->setVisible(m_tabs->tabCount() > 0 && !m_inFullScreen);
    QPalette background = panBackground->palette();
    background.setColor(QPalette::Window,
        a ? palette().color(QPalette::Button) : fromTColor(m_fields.fBackgroundColor_Normal));
    panBackground->setPalette(background);
    panBackground->setAutoFillBackground(true);
    updateClipboardCommands();
    disableUnbuiltCommands();
}

void TRovazEvaderurMainForm::updateClipboardCommands() {
    project::VariantView* view = m_tabs->ActiveImageEnView();
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* layerList = findChild<QWidget*>("ImageEnLayerMView1");
    const bool focused = focus
        && ((view && (focus == view || view->isAncestorOf(focus)))
            || (layerList && (focus == layerList || layerList->isAncestorOf(focus))));
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    for (const char* name : { "ActionCut", "ActionCopy", "ActionClear" })
        setControlEnabled(name, focused);
    const bool image = tools::clipboardHoldsImage(clip);
    setControlEnabled("ActionPaste", focused && image);
    setControlEnabled("ActionPasteIntoSelection",
        focused && image && view && !view->document().selection().isEmpty());
}

void TRovazEvaderurMainForm::disableUnbuiltCommands() {
    for (const QString& name : notBuiltYet())
        setControlEnabled(name, false);
}

} // namespace vst::app

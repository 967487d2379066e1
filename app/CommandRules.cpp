/*
 * Builds the single table that pairs control object names with enabling conditions over a
 * CommandState. Small predicates in the anonymous namespace each read a few state fields.
 * makeRules pairs each list of names with one predicate through the add helper and keeps the order
 * of the calls. enablingRules builds the vector once and then returns that same reference. Most
 * conditions require an open variant, but canUndo, canRedo, canAlign, canSpace and wand read only
 * their own fields, so with nothing open they follow those fields alone.
 */
#include "app/CommandRules.h"

namespace vst::app {

namespace {

using S = CommandState;

bool open(const S& s) {
    return s.open;
}
bool withSelection(const S& s) {
    return s.open && s.hasSelection;
}
bool aboveBackground(const S& s) {
    // Layer 0 is the background; the default currentLayer of -1 also fails.
    return s.open && s.currentLayer > 0;
}
bool notOnPath(const S& s) {
    return s.open && !s.currentIsPath;
}
bool canUndo(const S& s) {
    return s.canUndo;
}
bool canRedo(const S& s) {
    return s.canRedo;
}
// Alignment: several layers, or one layer against the canvas.
bool canAlign(const S& s) {
    // With 2 or more layers selected alignment is always on; with exactly 1 it is on only when
    // aligning to the canvas; with 0 it is never on.
    return s.selectedLayers > 1 || (s.selectedLayers == 1 && s.alignToCanvas);
}
// Spacing needs two layers that can move: the background never does.
bool canSpace(const S& s) {
    return s.selectedAboveBackground > 1;
}
bool gridOn(const S& s) {
    return s.open && s.snapToGrid;
}
bool wand(const S& s) {
    return s.magicWand;
}

std::vector<EnablingRule> makeRules() {
    std::vector<EnablingRule> rules;
    // The condition is a plain function pointer, so every lambda passed to add must capture
    // nothing; each name gets its own entry that shares the same condition.
    const auto add = [&rules](std::initializer_list<const char*> names, bool (*when)(const S&)) {
        for (const char* name : names)
            rules.push_back({ name, when });
    };
    // These controls only need an open variant.
    add({ "btnCursorTool", "btnHandTool", "btnZoomTool", "btnSelectTool", "btnCropAreaTool",
            "btnHorizonTool", "btnWarpAreaTool", "btnShapeTool", "btnTextTool", "btnLineTool",
            "btnPolylineTool", "btnPathTool", "btnPencilTool", "btnBrushTool", "btnRetouchTool",
            "btnHealingTool", "btnCloneTool", "btnEraserTool", "btnFillTool", "btnColorPickerTool",
            "btnMeasureTool", "btnLayerAdd", "ActionClose", "ActionCloseAll", "ActionSave",
            "ActionSaveAs", "ActionOpenAndPlace", "ActionPrinterSetup", "ActionPrinterPreview",
            "ActionGraphicLibrary", "ActionSaveAllToFolder", "ActionExportAllToFolder",
            "ActionExportAs", "ActionClearHistory", "lblColorDepth", "lblSize", "EdZoom",
            "btnZoomPresets", "cmbLayersAlign", "chTransformGrips", "chLockAspectRatio",
            "chSnapToGrid", "btAddVersion", "btnCreateVersionsUsingPresets", "ActionSelectAll",
            "ActionBlend", "ActionFill", "ActionBorder", "ActionLayerNew0", "ActionDetectObject" },
        open);
    add({ "ActionLayerViaCut", "ActionLayerViaCopy", "ActionCropToSelection",
            "ActionInvertSelection", "ActionBlurOutsideSelection0" },
        withSelection);
    // Deselect drops the selection, and without one the layer selection (Esc, then Esc again).
    add({ "ActionDeselect" },
        [](const S& s) { return s.open && (s.hasSelection || s.selectedLayers > 0); });
    // History stepping and clearing follow canUndo and canRedo alone, without checking open.
    add({ "btnHistoryFirst", "btnHistoryPrevious", "btnHistoryClear" }, canUndo);
    add({ "btnHistoryNext", "btnHistoryLast" }, canRedo);

    // Layers: the background can't be removed, duplicated or made a mask; paths take no
    // transforms, masks or effects.
    add({ "btnLayerRemove", "ImageEnViewLayersRemoveCurrent1", "ActionLayerDuplicate",
            "ActionLayerArrange0", "ActionLayerChangePosition" },
        aboveBackground);
    // Duplicating into another tab needs a second tab, so a tabCount of 1 disables it.
    add({ "ActionLayerDuplicateInto" }, [](const S& s) { return s.open && s.tabCount > 1; });
    // A layer can become a mask only if it is above the background and is neither a mask nor a
    // path already.
    add({ "ActionLayerMaskSetThisLayerAsMask" },
        [](const S& s) { return aboveBackground(s) && !s.currentIsMask && !s.currentIsPath; });
    add({ "ActionLayerUnsetThisMask" }, [](const S& s) { return s.open && s.currentIsMask; });
    add({ "ActionLayerConvertToPolyline" },
        [](const S& s) { return s.open && s.currentIsShapeOrPolyline; });
    add({ "ActionLayerTransform0", "ActionLayerMaskAdd0", "btnLayerRotateLeft",
            "btnLayerRotateRight", "btnLayerRotateAngle", "btnLayerFlipHorizontal",
            "btnLayerFlipVertical", "btnLayerResize", "btnLayerCrop", "btnLayerWarp",
            "btnLayerPerspective", "btnLayerRoundCorners" },
        notOnPath);
    // Effects are off on paths, like the transforms above, and also on masks.
    add({ "ActionEffects" }, [](const S& s) { return notOnPath(s) && !s.currentIsMask; });

    add({ "btnAlignLeftEdges", "btnCenterHorizontally", "btnAlignRightEdges", "btnAlignTopEdges",
            "btnCenterVertically", "btnAlignBottomEdges" },
        canAlign);
    add({ "btnEqualGapsVertical", "btnEqualGapsHorizontal" }, canSpace);
    // The cell size controls follow snapToGrid only while a variant is open, but the tolerance
    // controls follow the wand tool whether or not anything is open.
    add({ "lblCellSize", "EdCellSize", "btnCellSizeSlider" }, gridOn);
    add({ "lblSelect_Tolerance", "edtSelect_Tolerance", "btnSelect_ToleranceSlider" }, wand);

    // Variants: the first can't be made the default again, the last can't be removed.
    add({ "btnSetAsMainVersion" }, [](const S& s) { return s.open && s.versionRow > 0; });
    // versionRows is the row count, so with a single variant left removal is disabled.
    add({ "btnRemoveVersion" }, [](const S& s) { return s.open && s.versionRows > 1; });
    return rules;
}

} // namespace

const std::vector<EnablingRule>& enablingRules() {
    // The function-local static is initialised once, on the first call, even if first calls happen
    // concurrently; later calls return the same vector.
    static const std::vector<EnablingRule> rules = makeRules();
    return rules;
}

} // namespace vst::app

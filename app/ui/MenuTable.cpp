/*
 * Parses a text table of the main menu, once, into MenuEntry rows and answers lookups on them.
 * Each line's leading '>' characters give its depth. Depth-0 lines are titles whose category is
 * carried down to the rows below them. Other lines split on '|' into caption, action, shortcut and
 * options, and a bare '-' becomes a separator with an empty action. menuTable builds the rows on
 * its first call and keeps them, so the pointers menuEntry returns into that vector stay valid.
 */
#include "app/ui/MenuTable.h"

#include <QStringList>

namespace vst::app {

namespace {

// One row per line: ">" marks an item, ">>" an item of the submenu above; "-" a separator.
// Fields: caption | action | shortcut | options. Titles carry their category after "|".
// Options, comma-separated: tag=N, group=N (radio group), check, hidden, untranslated.
const char* const kMenu = R"(File|File
>New...|ActionNew|Ctrl+N
>Open...|ActionOpen|Ctrl+O
>Open Recent|ActionOpenRecent|
>Open and Place...|ActionOpenAndPlace|Ctrl+Alt+O
>Graphic Library...|ActionGraphicLibrary|
>-
>Save|ActionSave|Ctrl+S
>Save As...|ActionSaveAs|
>Save All to Folder...|ActionSaveAllToFolder|Ctrl+Alt+S
>-
>Export As...|ActionExportAs|Ctrl+E
>Export All to Folder...|ActionExportAllToFolder|Ctrl+Alt+E
>-
>Close|ActionClose|
>Close All|ActionCloseAll|
>-
>Set File Associations...|ActionSetFileAssociations|
>-
>Printer Setup...|ActionPrinterSetup|
>Printer Preview...|ActionPrinterPreview|
>Select Scanner...|ActionSelectScanner||hidden
>Acquire...|ActionAcquire||hidden
>-
>Exit|ActionExit|Alt+F4
Edit|Edit
>Undo|ActionUndo|Ctrl+Z
>Redo|ActionRedo|Ctrl+Y
>Clear History|ActionClearHistory|
>-
>Cut|ActionCut|Ctrl+X
>Copy|ActionCopy|Ctrl+C
>Paste|ActionPaste|Ctrl+V
>Paste Into Selection|ActionPasteIntoSelection|
>Clear|ActionClear|Del
>Copy To New Layer|ActionCopyToNewLayer||hidden
>Cut To New Layer|ActionCutToNewLayer||hidden
>-
>Select All|ActionSelectAll|Ctrl+A
>Invert Selection|ActionInvertSelection|
>Detect Object|ActionDetectObject|
>Deselect|ActionDeselect|Esc
>-
>Crop To Selection|ActionCropToSelection|
>-
>Blur Outside Selection|ActionBlurOutsideSelection0|
>>Low|ActionBlurOutsideSelection_Low|
>>Medium|ActionBlurOutsideSelection_Medium|
>>High|ActionBlurOutsideSelection_High|
>Blend...|ActionBlend|
>Fill...|ActionFill|
>Border...|ActionBorder|
Image|Image
>Mode|ActionMode0|
>>Gray-Scale|ActionModeGrayScale8||group=888
>>RGB 24bit|ActionModeRGB24||group=888
>>RGB 8bit|ActionModeRGB8||hidden,group=888
>>RGB 32bit|ActionModeRGB32||hidden,group=888
>>CMYK|ActionModeCMYK||hidden,group=888
>-
>Image Size...|ActionImageSize|
>Canvas Size...|ActionCanvasSize|
>Transform|ActionImageTransform|
>>Vertical Flip|ActionVerticalFlip|
>>Horizontal Flip|ActionHorizontalFlip|
>>-
>>Rotate Right|ActionRotate90|
>>Rotate Left|ActionRotate90Off|
>Apply Preset|ActionPreset|
>-
>Duplicate|ActionImageDuplicate|
>-
>Convert Background To Layer|ActionConvertBackgroundToLayer|
>Merge All|ActionMergeAll|
>-
>Reveal All|ActionRevealAll|
>Crop To Selected Layers|ActionCropToSelected|
>-
>Show Channels...|ActionShowChannels|
>Show Histogram...|ActionHistogram|
>Compare Images...|ActionCompareImages|
>-
>General EXIF/IPTC/Info|ActionGeneralEXIFIPTCInfo|
>Hidden Text|ActionHiddenText|
>Encrypt|ActionEncrypt0|
>>Encrypt...|ActionEncrypt|
>>Decrypt...|ActionDecrypt|
Layer|Layers
>New|ActionLayerNew0|
>>Empty Layer|ActionNewLayer|
>>Layer Via Copy|ActionLayerViaCopy|
>>Layer Via Cut|ActionLayerViaCut|
>>Text Layer|ActionNewTextLayer|
>>Shape Layer|ActionNewShapeLayer|
>>Line Layer|ActionNewLineLayer|
>Duplicate|ActionLayerDuplicate|
>Duplicate Into|ActionLayerDuplicateInto|
>Remove|ImageEnViewLayersRemoveCurrent1|
>-
>Transform|ActionLayerTransform0|
>>Horizontal Flip|ActionLayerTransform_FlipHorizontally|
>>Vertical Flip|ActionLayerTransform_FlipVertically|
>>-
>>Rotate Right|ActionLayerTransform_Rotate90|
>>Rotate Left|ActionLayerTransform_Rotate90Back|
>>Rotate...|ActionLayerTransform_RotateSetAngle|
>>-
>>Resize...|ActionLayerTransform_Resize|
>>Crop...|ActionLayerTransform_Crop|
>>Crop Transparent Border|ActionLayerTransform_CropTransparentBorder|
>>Round Corners...|ActionLayerTransform_RoundCorners|
>>Warp...|ActionLayerTransform_Warp|
>>Perspective...|ActionLayerTransform_Perspective|
>Effects...|ActionEffects|
>-
>Add Mask|ActionLayerMaskAdd0|
>>Empty Mask|ActionLayerMaskAddEmpty|
>>Gradient Mask|ActionLayerMaskAddGradient|
>>Shape Mask|ActionLayerMaskAddShape|
>>Text Mask|ActionLayerMaskAddText|
>>Mask from Image File...|ActionLayerMaskAddFromFile|
>Set This Layer As Mask|ActionLayerMaskSetThisLayerAsMask|
>Unset This Mask|ActionLayerUnsetThisMask|
>-
>Convert to Image|IELayerConvertToImageLayer1|
>Convert to Polyline|ActionLayerConvertToPolyline|
>-
>Group Layers|ImageEnViewLayersGroup1|
>Ungroup Layers|ImageEnViewLayersUngroup1|
>Merge Layers|ImageEnViewLayersMerge1|
>-
>Arrange|ActionLayerArrange0|
>>Bring to Front|ImageEnViewLayersMoveBringToFront1|
>>Bring Forward|ImageEnViewLayersMoveBringForward1|
>>Send Backward|ImageEnViewLayersMoveSendBackward1|
>>Send to Back|ImageEnViewLayersMoveSendToBack1|
>Change Position...|ActionLayerChangePosition|
>-
>Select All|ImageEnViewLayersSelectAll1|
>Deselect All|ImageEnViewLayersDeselectAll1|
Colors|Colors
>All Adjustments...|ActionAllAdjustments|Ctrl+Q
>-
>Exposure|ActionAdjustBrightnessContrastExposure|
>Saturation|ActionAdjustTempTintSat|
>Color Balance...|ActionAdjustColorBalance|
>Color Change (Range)...|ActionAdjustColorChange_Range|
>Color Change (Pick)...|ActionAdjustColorChange_Pick|
>Color Curve...|ActionAdjustColorCurve|
>Levels...|ActionAdjustLevels|
>Equalization...|ActionAdjustEqualization|
>Gray-Scale Balance...|ActionAdjustGrayScaleBalance|
>Colorization...|ActionAdjustColorization|
>Auto-enhancement...|ActionAdjustAutoenhance|
>-
>Swap Colors|ActionSwapColors|
>>RGB->BGR|ActionRGB_BGR|
>>RGB->BRG|ActionRGB_BRG|
>>RGB->GBR|ActionRGB_GBR|
>>RGB->GRB|ActionRGB_GRB|
>>RGB->RBG|ActionRGB_RBG|
>Negative|ActionNegative|
>Black and White...|ActionConvertBW|
>-
>Remove Red Eyes|ActionRemoveRedEyes|
Filters|Filters
>All Filters...|ActionEffects_Browser|Ctrl+B
>Custom Filter...|ActionFilterCustomFilter|
>Third-Party|ActionFilterThirdParty|
>-
>Lens Corrections...|ActionLensCorrection|
>Denoise / Smooth...|ActionFiltersBlurSmoothDenoise|
>Sharpen...|ActionFilterSharpen|
>Drawing...|ActionFilterDrawing|
>Shadow...|ActionFilterShadow|
>Distortion...|ActionFilterDistortion|
>Pixelization...|ActionFilterPixelize|
>Dilation / Erosion...|ActionFilterDilateErode|
>Morphing...|ActionFilterMorphing|
>Bump Map...|ActionFilterBumpMap|
>Gradient Map...|ActionFilterGradientMap|
>Texture...|ActionFilterTexture|
>Frame...|ActionFilterFrames|
>Decoration...|ActionFilterDecoration|
Generative AI|AI
>Apply Preset|ActionAI_ApplyPreset0|
>-
>Erase selected area|ActionAI_Erase|
>Replace selected area...|ActionAI_Replace|
>Find and replace object...|ActionAI_ReplaceByDescription|
>Find and recolor object...|ActionAI_Recolor|
>Remove the background|ActionAI_RemoveBackground|
>Replace background...|ActionAI_ReplaceBackground|
>Extend in any direction...|ActionAI_Outpaint|
>Upscale...|ActionAI_Upscale|
>-
>API Key...|ActionAI_APIKey|
View|View
>10%|ActionView_10||tag=10
>25%|ActionView_25||tag=25
>50%|ActionView_50||tag=50
>75%|ActionView_75||tag=75
>100%|ActionView_100||tag=100
>200%|ActionView_200||tag=200
>500%|ActionView_500||tag=500
>-
>Zoom to Fit|ActionZoomToFit|Ctrl+F
>Full Screen|ActionFullScreen|F11
>-
>Zoom Filter|ActionZoomFilter|
>>None|ActionZoomFilter_None||tag=0,untranslated,group=777
>>Triangle|ActionZoomFilter_Triangle||tag=1,untranslated,group=777
>>Hermite|ActionZoomFilter_Hermite||tag=2,untranslated,group=777
>>Bell|ActionZoomFilter_Bell||tag=3,untranslated,group=777
>>B-Spline|ActionZoomFilter_BSpline||tag=4,untranslated,group=777
>>Lanczos 3|ActionZoomFilter_Lanczos3||tag=5,untranslated,group=777
>>Mitchell|ActionZoomFilter_Mitchell||tag=6,untranslated,group=777
>>Nearest Neighbor|ActionZoomFilter_NearestNeighbor||tag=7,untranslated,group=777
>>Linear|ActionZoomFilter_Linear||tag=8,untranslated,group=777
>>Fast Linear|ActionZoomFilter_FastLinear||tag=9,untranslated,group=777
>>Bilinear|ActionZoomFilter_Bilinear||tag=10,untranslated,group=777
>>Bicubic|ActionZoomFilter_Bicubic||tag=11,untranslated,group=777
>>Project BW|ActionZoomFilter_ProjectBW||tag=12,untranslated,group=777
>>Project WB|ActionZoomFilter_ProjectWB||tag=13,untranslated,group=777
>>Nearest Neighbor (WIC)|ActionZoomFilter_NearestNeighborWIC||tag=14,untranslated,group=777
>>Bicubic (WIC)|ActionZoomFilter_BicubicWIC||tag=16,untranslated,group=777
>>Bilinear (WIC)|ActionZoomFilter_BilinearWIC||tag=15,untranslated,group=777
>>Fant (WIC)|ActionZoomFilter_FantWIC||tag=17,untranslated,group=777
>>High Quality Bicubic (WIC)|ActionZoomFilter_HighQualityBicubicWIC||tag=18,untranslated,group=777
>-
>Rulers|ActionRulers||check
>Units|ActionRulersUnits0|
>-
>Always on Top|ActionAlwaysOnTop||check
>-
>Language|ActionLanguage0|
>>-
>>Add Language...|ActionAddLanguage|
>-
>Autosave|ActionAutoSave|
>>Off|ActionAutoSave_0||tag=0,group=779
>>Every Minute|ActionAutoSave_1||tag=1,group=779
>>Every 2 Minutes|ActionAutoSave_2||tag=2,group=779
>>Every 5 Minutes|ActionAutoSave_5||tag=5,group=779
>>Every 10 Minutes|ActionAutoSave_10||tag=10,group=779
>>Every 15 Minutes|ActionAutoSave_15||tag=15,group=779
>>Every 30 Minutes|ActionAutoSave_30||tag=30,group=779
Help|Help
>User Guide|ActionOnlineManual|F1
>-
>Check Updates|ActionCheckForUpdates|
>-
>Contact Us|ActionContactUs|
>Visit Website|ActionVisitWebsite|
>-
>Donate|ActionDonate|
>Help Us Translate...|ActionHelpUsTranslate|
>-
>About...|ActionAbout|)";

// Unknown options are ignored, and a repeated key keeps its last value. For example,
// "tag=10,untranslated,group=777" gives tag 10, translated false, group 777 and checkable true. A
// number that fails toInt gives 0, which for group means no group. The tag becomes the action's
// "Tag", which, for instance, the zoom presets read as the per cent.
void applyOptions(MenuEntry& e, const QString& options) {
    // SkipEmptyParts makes the empty options field most rows have, and stray commas, produce no
    // work.
    for (const QString& o : options.split(',', Qt::SkipEmptyParts)) {
        if (o.startsWith("tag="))
            e.tag = o.mid(4).toInt();
        else if (o.startsWith("group="))
            e.group = o.mid(6).toInt();
        else if (o == "check")
            e.checkable = true;
        else if (o == "hidden")
            e.hidden = true;
        else if (o == "untranslated")
            e.translated = false;
    }
    // Every radio group member is checkable even without "check"; "hidden,group=888" gives a
    // hidden, checkable item.
    e.checkable = e.checkable || e.group != 0;
}

// Every line of the text gives exactly one row, titles and separators included, so the rows follow
// the text's line order. The raw string starts right after its opening delimiter and ends right
// after the last item, so the first row is the "File" title and no empty row trails.
std::vector<MenuEntry> parseMenu() {
    std::vector<MenuEntry> rows;
    QString category;
    for (QString line : QString::fromUtf8(kMenu).split('\n')) {
        int depth = 0;
        // Leading '>' are counted and stripped: ">>Low|ActionBlurOutsideSelection_Low|" becomes
        // depth 2 with the line "Low|ActionBlurOutsideSelection_Low|".
        while (line.startsWith('>')) {
            ++depth;
            line.remove(0, 1);
        }
        // QStringList::value returns an empty string for a missing field, so short lines such as
        // "Close|ActionClose|" get an empty shortcut and empty options.
        const QStringList f = line.split('|');
        // This default stands for separators: empty caption, action and shortcut, with the current
        // depth and category, which is what isSeparator tests (empty action, depth above 0).
        MenuEntry e { depth, {}, {}, {}, category };
        // The category is updated before the title row is built, so the title carries its own
        // category: "Layer|Layers" gives caption "Layer", category "Layers", and the items below
        // inherit "Layers". A title's action is empty too, but its depth of 0 keeps it from
        // counting as a separator.
        if (depth == 0) {
            category = f.value(1);
            e = MenuEntry { 0, f.value(0), {}, {}, category };
        } else if (line != "-") {
            // Aggregate order is depth, caption, action, shortcut, category; tag, group and the
            // flags start at their defaults until applyOptions sets them.
            e = MenuEntry { depth, f.value(0), f.value(1), f.value(2), category };
            applyOptions(e, f.value(3));
        }
        rows.push_back(e);
    }
    return rows;
}

} // namespace

// A function-local static is built on first use, with initialisation the language makes
// thread-safe, and then lives until the program ends, so returned references and pointers into it
// stay valid.
const std::vector<MenuEntry>& menuTable() {
    static const std::vector<MenuEntry> rows = parseMenu();
    return rows;
}

// Linear search returning the first match. An empty name matches the first row with an empty
// action, which is the "File" title.
const MenuEntry* menuEntry(const QString& action) {
    for (const MenuEntry& e : menuTable())
        if (e.action == action) return &e;
    return nullptr;
}

// Only a trailing "..." is removed: "Open..." gives "Open", while "RGB->BGR" stays as it is. A
// caption of just "..." gives an empty key.
QString captionKey(const QString& caption) {
    return caption.endsWith("...") ? caption.chopped(3) : caption;
}

bool isRuntimeSubmenu(const QString& action) {
    // In the table, none of these items has submenu rows below it except ActionLanguage0, which
    // has a separator and "Add Language..." below it.
    static const QStringList kRuntime { "ActionOpenRecent", "ActionLayerDuplicateInto",
        "ActionFilterThirdParty", "ActionPreset", "ActionAI_ApplyPreset0", "ActionRulersUnits0",
        "ActionLanguage0" };
    // The match is exact and case-sensitive.
    return kRuntime.contains(action);
}

} // namespace vst::app

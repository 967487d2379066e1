// What the editor's AI edits do without widgets: the selection over a layer, clearing it,
// writing an answer back, the recorded edit, the service address and the preset files.
#include "support/TestImages.h"

#include "ai/AIPresets.h"
#include "ai/AiEditRecord.h"
#include "ai/AiLayerWork.h"
#include "ai/AiServiceAddress.h"

#include "imaging/Convert.h"
#include "layers/ImageLayer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vst::ai;

namespace {
std::unique_ptr<ie::ImageLayer> layerAt(double x, double y, int w, int h) {
    // A photo-like bitmap of w x h pixels placed at canvas (x, y); the comma expression sets both
    // coordinates in one statement.
    auto layer = std::make_unique<ie::ImageLayer>(vst::test::photoLike(w, h));
    layer->x = x, layer->y = y;
    return layer;
}
} // namespace

TEST(AiLayerWork, SelectionIsSampledOverTheLayersOwnPixels) {
    ie::Selection selection(100, 80);
    // A 100 x 80 selection holding the rectangle 10..30 on both axes (x, y, width, height = 10,
    // 10, 20, 20).
    selection.selectRect({ 10, 10, 20, 20 });
    // A 40 x 40 layer at (5, 5) shown at twice its size: canvas 5..85.
    auto layer = layerAt(5, 5, 40, 40);
    // A displayed size of 80 x 80 over a 40 x 40 bitmap gives a scale of 2 canvas pixels for each
    // bitmap pixel.
    layer->width = 80, layer->height = 80;
    const ie::Bitmap mask = selectionInLayer(selection, *layer, layer->bitmap);
    // The mask has the bitmap's 40-pixel width, not the 80 pixels the layer covers on the canvas.
    ASSERT_EQ(mask.width(), 40);
    // Bitmap pixel i covers canvas 5 + 2i to 7 + 2i; its middle decides.
    EXPECT_EQ(mask.pixel(1, 1).r, 0); // canvas 8
    EXPECT_EQ(mask.pixel(2, 2).r, 255); // canvas 10
    EXPECT_EQ(mask.pixel(11, 11).r, 255); // canvas 28
    // Pixel 12 covers canvas 29..31; its middle, 30, is the rectangle's exclusive end.
    EXPECT_EQ(mask.pixel(12, 12).r, 0); // canvas 30
    // An empty selection gives a null bitmap rather than an all-zero mask, so callers can test
    // isNull() to skip masking.
    EXPECT_TRUE(selectionInLayer(ie::Selection(100, 80), *layer, layer->bitmap).isNull());
}

TEST(AiLayerWork, ClearingFillsOpaqueLayersAndMakesAlphaLayersTransparent) {
    ie::Bitmap mask(4, 1, ie::PixelFormat::Gray8);
    // Mask 0, 255, 255, 0: only pixels 1 and 2 are selected.
    const std::uint8_t m[4] = { 0, 255, 255, 0 };
    std::copy(m, m + 4, mask.mutableScanline(0));
    for (const ie::PixelFormat format : { ie::PixelFormat::Rgb24, ie::PixelFormat::Rgba32 }) {
        ie::Bitmap image(4, 1, format);
        image.fill({ 10, 20, 30, 255 });
        // Selected pixels take the white fill in RGB; in RGBA their alpha goes to 0 instead, as
        // the expectations check.
        clearSelectedArea(image, mask, { 255, 255, 255, 255 });
        EXPECT_EQ(image.pixel(0, 0), (ie::Rgba { 10, 20, 30, 255 }));
        EXPECT_EQ(image.pixel(1, 0).r, 255);
        EXPECT_EQ(image.pixel(1, 0).a, format == ie::PixelFormat::Rgba32 ? 0 : 255);
        // Both unselected ends keep their original colour in either format.
        EXPECT_EQ(image.pixel(3, 0), (ie::Rgba { 10, 20, 30, 255 }));
    }
}

TEST(AiLayerWork, AGrownLayerKeepsItsContentInPlace) {
    ie::Document doc(vst::test::photoLike(100, 80));
    // A 100 x 80 background with a 40 x 30 upper layer at (30, 20).
    doc.layers().add(layerAt(30, 20, 40, 30));
    // Extending the upper layer by 10 on the left and 5 at the top moves its box.
    writeAnswerIntoLayer(doc, 1, ie::Bitmap(60, 40, ie::PixelFormat::Rgb24), 10, 5);
    const ie::Layer& upper = doc.layers().layer(1);
    EXPECT_EQ(upper.x, 20);
    EXPECT_EQ(upper.y, 15);
    EXPECT_EQ(upper.width, 60);
    // Extending the background moves the others so they stay over the same picture.
    writeAnswerIntoLayer(doc, 0, ie::Bitmap(130, 100, ie::PixelFormat::Rgb24), 20, 12);
    EXPECT_EQ(doc.layers().canvasWidth(), 130);
    EXPECT_EQ(doc.layers().layer(1).x, 40);
    EXPECT_EQ(doc.layers().layer(1).y, 27);
    EXPECT_EQ(doc.selection().width(), 130);
}

// The service answers 8-bit RGB: the layer keeps its own format, deep ones included, and an
// answer's transparency (a removed background) stays.
TEST(AiLayerWork, TheAnswerTakesTheLayersPixelFormat) {
    // The loop covers deep formats (Rgb48, Gray16) as well as 8-bit ones, with and without alpha.
    for (const ie::PixelFormat format : { ie::PixelFormat::Rgb48, ie::PixelFormat::Gray16,
             ie::PixelFormat::Rgba32, ie::PixelFormat::Gray8, ie::PixelFormat::Rgb24 }) {
        SCOPED_TRACE(ie::pixelFormatName(format));
        ie::Document doc(ie::convertTo(vst::test::photoLike(40, 30), format));
        ie::Bitmap answer(50, 20, ie::PixelFormat::Rgb24);
        answer.fill({ 200, 200, 200, 255 });
        // The alpha plane lets one pixel carry alpha 0, standing for a removed background.
        answer.addAlphaPlane(255);
        answer.setPixel(3, 4, { 90, 90, 90, 0 });
        writeAnswerIntoLayer(doc, 0, answer);
        // The static_cast relies on the document's only layer being an image layer.
        const ie::Bitmap& back = static_cast<ie::ImageLayer&>(doc.layers().layer(0)).bitmap;
        EXPECT_EQ(back.pixelFormat(), format);
        EXPECT_EQ(back.width(), 50);
        // pixel() reads 200 for every format, so conversion into deep formats keeps the grey level
        // as it is read back.
        EXPECT_EQ(back.pixel(0, 0), (ie::Rgba { 200, 200, 200, 255 }));
        // Alpha 0 survives in every format, Rgb24 and Gray8 included, while pixelFormat still
        // reports the layer's original format.
        EXPECT_EQ(back.pixel(3, 4).a, 0);
    }
}

TEST(AiLayerWork, InputsGoToTheFieldsOfEachRequest) {
    // Positional inputs: two texts, four offsets and the upscale kind; the third value, 100,
    // becomes left and the sixth, 50, becomes down.
    AiDialogInputs in { "Lighthouse", "Lighthouse in pink", 100, 0, 0, 50, UpscaleType::Fast };
    const ie::Bitmap image = vst::test::photoLike(8, 8);
    // Recolor takes the first text as its search and the second as its prompt.
    const AiEditInput recolor = makeEditInput(AiCommand::Recolor, in, image, {});
    EXPECT_EQ(recolor.edit, AiEdit::SearchAndRecolor);
    EXPECT_EQ(recolor.search, "Lighthouse");
    EXPECT_EQ(recolor.prompt, "Lighthouse in pink");
    const AiEditInput extend = makeEditInput(AiCommand::Outpaint, in, image, {});
    EXPECT_EQ(extend.left, 100);
    EXPECT_EQ(extend.down, 50);
    EXPECT_EQ(makeEditInput(AiCommand::Upscale, in, image, {}).edit, AiEdit::UpscaleFast);
    // ReplaceBackground takes the first text as its background description.
    EXPECT_EQ(makeEditInput(AiCommand::ReplaceBackground, in, image, {}).background, "Lighthouse");
}

TEST(AiEditRecord, RoundTripsThroughTheParameterTextWithSeparatorsInPrompts) {
    // Prompt one holds ';', '=' and CR LF, the same characters that separate the key=value;
    // parameter text, so the round trip shows they survive.
    AiEditRecord r { AiCommand::Recolor, "Find and recolor object", "Original",
        { "a;b=c\r\nd", "100% pink", 1, 2, 3, 4, UpscaleType::Creative }, 42 };
    const QString params = "VersionName=Sky;DPI=72;";
    // The record is appended after the existing parameters, which stay intact at the start.
    const QString text = withAiEditRecord(params, r);
    EXPECT_TRUE(text.startsWith(params));
    EXPECT_EQ(aiEditRecordFrom(text), r);
    // A second record replaces the first.
    r.inputs.prompt1 = "other";
    EXPECT_EQ(aiEditRecordFrom(withAiEditRecord(text, r)), r);
    // Text without a record gives an empty result.
    EXPECT_FALSE(aiEditRecordFrom(params));
    // An unknown edit name is rejected even though the keys are present.
    EXPECT_FALSE(aiEditRecordFrom("AIEdit=nonsense;AIPrompt1=;AIPrompt2=;"));
}

TEST(AiServiceAddress, TheEnvironmentOverridesTheSettingWhichOverridesTheService) {
    ::unsetenv(kAiBaseUrlVariable);
    // An empty setting falls back to the service's own address.
    EXPECT_EQ(aiServiceBaseUrl(""), "https://api.stability.ai");
    // The setting is trimmed before use.
    EXPECT_EQ(aiServiceBaseUrl(" https://gw.example "), "https://gw.example");
    ::setenv(kAiBaseUrlVariable, "http://127.0.0.1:9", 1);
    // A non-blank environment variable wins over the setting.
    EXPECT_EQ(aiServiceBaseUrl("https://gw.example"), "http://127.0.0.1:9");
    ::setenv(kAiBaseUrlVariable, "  ", 1);
    // A variable holding only spaces counts as unset.
    EXPECT_EQ(aiServiceBaseUrl("https://gw.example"), "https://gw.example");
    ::unsetenv(kAiBaseUrlVariable);
}

TEST(AIPresets, CategoryFilesGiveTheMenuAndTheEditorList) {
    const QString dir = QString::fromStdString(vst::test::scratchDir("ai-presets"));
    // Written with LF; the raw read below shows the file on disk holds CR LF.
    writeAIPresetText(dir + "/Sky.txt", " blue sky \nstormy sky");
    writeAIPresetText(dir + "/Blank.txt", "   ");
    writeAIPresetText(dir + "/Empty.txt", "");
    // A directory named like a preset file must not be listed as a category.
    QDir(dir).mkdir("Folder.txt");
    QFile raw(dir + "/Sky.txt");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), " blue sky \r\nstormy sky");
    QStringList names = aiPresetCategoryNames(dir);
    names.sort();
    // Names drop the .txt extension and leave out the Folder.txt directory; whitespace-only and
    // empty files are still named.
    EXPECT_EQ(names, (QStringList { "Blank", "Empty", "Sky" }));
    const auto categories = loadAIPresetCategories(dir);
    ASSERT_EQ(categories.size(), 2u); // the empty file gives no menu item
    for (const AIPresetCategory& c : categories) {
        // Preset lines keep their surrounding spaces.
        if (c.name == "Sky") {
            EXPECT_EQ(c.presets, (QStringList { " blue sky ", "stormy sky" }));
        } else {
            EXPECT_EQ(c.name, "Blank");
            // Whitespace-only content gives a category with no presets, while the empty file gave
            // none at all.
            EXPECT_TRUE(c.presets.isEmpty());
        }
    }
    // A missing directory gives an empty list without an error.
    EXPECT_TRUE(loadAIPresetCategories(dir + "/missing").empty());
}

TEST(AIPresets, NamesAreCheckedForBlanksForbiddenCharactersAndTakenFiles) {
    const QString dir = QString::fromStdString(vst::test::scratchDir("ai-preset-names"));
    writeAIPresetText(dir + "/Sky.txt", "x");
    // old is the name being renamed from; a name equal to it is not counted as taken by its own
    // file.
    const struct {
        const char* name;
        const char* old;
        AIPresetNameCheck expected;
    } cases[] = {
        { "Face", "", AIPresetNameCheck::Accepted },
        { "  ", "", AIPresetNameCheck::Blank },
        { "", "", AIPresetNameCheck::Blank },
        { "a/b", "", AIPresetNameCheck::ForbiddenCharacter },
        { "why?", "", AIPresetNameCheck::ForbiddenCharacter },
        { "Sky", "", AIPresetNameCheck::Taken },
        { "Sky", "Sky", AIPresetNameCheck::Accepted },
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkAIPresetName(dir, c.name, c.old), c.expected) << c.name;
}

// Image size, canvas size, flips, quarter turns and modes of a whole variant: the layers come
// along, one undo step brings everything back; and the resize dialog's arithmetic.
#include "adjust/ImageGeometry.h"
#include "adjust/ResizeUnits.h"
#include "document/Document.h"
#include "imaging/Error.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

using namespace vst::adjust;
using vst::test::maxRgbaDiff;
using vst::test::noise;

namespace {

// Casts layer i without checking; callers pass only image layers, with index 0 as the background.
ie::ImageLayer& imageAt(ie::Document& doc, int i) {
    return static_cast<ie::ImageLayer&>(doc.layers().layer(i));
}

// A w x h background with a 100 x 50 image layer at (10, 20).
std::unique_ptr<ie::Document> withLayer(int w, int h) {
    auto doc = std::make_unique<ie::Document>(noise(w, h, ie::PixelFormat::Rgb24));
    // Seed 3 gives the layer noise that differs from the background's.
    auto layer = std::make_unique<ie::ImageLayer>(noise(100, 50, ie::PixelFormat::Rgb24, 3));
    layer->x = 10;
    layer->y = 20;
    doc->layers().add(std::move(layer));
    return doc;
}

} // namespace

TEST(ResizeUnits, LinkedBoxesAndUnitSwitchesFollowTheOriginalProportions) {
    // A 4000 x 3000 image at 100 dpi, shown in pixels; the 4:3 proportion links the boxes.
    ResizeModel m { 4000, 3000, 100, SizeUnit::Pixels };
    EXPECT_EQ(m.linkedHeight("1000"), "750");
    EXPECT_EQ(m.linkedHeight("1001"), "751"); // 750.75 rounded
    // 1500 / 0.75 = 2000.
    EXPECT_EQ(m.linkedWidth("1500"), "2000");
    // Text that is not a number yields no linked value.
    EXPECT_FALSE(m.linkedHeight("abc").has_value());

    // 2000 of 4000 pixels is 50 percent, and 1500 of 3000 is 50 too.
    const auto percent = m.switchUnit({ "2000", "1500", "100" }, SizeUnit::Percent);
    ASSERT_TRUE(percent);
    EXPECT_EQ(percent->width, "50");
    EXPECT_EQ(percent->height, "50");
    // 50 percent of 4000 is 2000 pixels, at 100 dpi 20 inches; 1500 pixels give 15.
    const auto inches = m.switchUnit(*percent, SizeUnit::Inches);
    ASSERT_TRUE(inches);
    EXPECT_EQ(inches->width, "20");
    EXPECT_EQ(inches->height, "15");
    // In inches the link still keeps 4:3.
    EXPECT_EQ(m.linkedHeight("4"), "3");
    // Unreadable boxes change nothing, but the unit is taken.
    EXPECT_FALSE(m.switchUnit({ "x", "15", "100" }, SizeUnit::Centimetres));
    EXPECT_EQ(m.unit, SizeUnit::Centimetres);
}

TEST(ResizeUnits, OnlySizesThatWillApplyGiveAPixelSize) {
    struct Case {
        SizeUnit unit;
        ResizeBoxes boxes;
        std::optional<QSize> want;
    };
    const Case cases[] = {
        { SizeUnit::Pixels, { "1000", "750", "72" }, QSize(1000, 750) },
        { SizeUnit::Pixels, { " 1000 ", "750", "72" }, QSize(1000, 750) },
        { SizeUnit::Pixels, { "1000.5", "750", "72" }, std::nullopt }, // no half pixels
        { SizeUnit::Pixels, { "0", "750", "72" }, std::nullopt },
        { SizeUnit::Pixels, { "1-2", "750", "72" }, std::nullopt },
        { SizeUnit::Pixels, { "1000", "750", "-1" }, std::nullopt },
        { SizeUnit::Pixels, { "1000", "750", "72.5" }, std::nullopt }, // DPI is stored whole
        { SizeUnit::Percent, { "50", "50", "0" }, QSize(2000, 1500) },
        { SizeUnit::Percent, { "0.001", "50", "0" }, std::nullopt }, // rounds to 0 pixels
        { SizeUnit::Inches, { "20", "15", "100" }, QSize(2000, 1500) },
        { SizeUnit::Inches, { "20", "15", "0" }, std::nullopt },
        { SizeUnit::Millimetres, { "25.4", "50.8", "300" }, QSize(300, 600) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.boxes.width + " " + c.boxes.height + " " + c.boxes.dpi).toStdString());
        ResizeModel m { 4000, 3000, 100, c.unit };
        // nullopt means the dialog would not apply the size.
        EXPECT_EQ(m.pixelSize(c.boxes), c.want);
    }
}

TEST(ResizeUnits, ARememberedLengthUnitWithoutResolutionShowsPixels) {
    // A remembered inch unit with resolution 0 cannot convert lengths.
    ResizeModel m { 4000, 3000, 0, SizeUnit::Inches };
    const ResizeBoxes b = m.initialBoxes();
    // The unit falls back to pixels, so the boxes show the pixel size.
    EXPECT_EQ(m.unit, SizeUnit::Pixels);
    EXPECT_EQ(b.width, "4000");
    EXPECT_EQ(b.height, "3000");
    EXPECT_THROW(convertLength(1, SizeUnit::Inches, SizeUnit::Pixels, 0), ie::Error);
    ResizeModel withDpi { 4000, 3000, 200, SizeUnit::Centimetres };
    // 4000 pixels at 200 dpi are 20 inches, which is 50.8 cm.
    EXPECT_EQ(withDpi.initialBoxes().width, "50.8");
}

TEST(ImageGeometry, ImageSizeScalesEveryLayerInOneUndoStep) {
    auto doc = std::make_unique<ie::Document>(noise(1000, 600, ie::PixelFormat::Rgb24));
    auto text = std::make_unique<ie::TextLayer>();
    text->x = 400;
    text->y = 100;
    text->width = 200;
    text->height = 60;
    text->font.height = -40;
    auto shape = std::make_unique<ie::ShapeLayer>();
    shape->borderWidth = 1;
    shape->width = shape->height = 100;
    doc->layers().add(std::move(text));
    doc->layers().add(std::move(shape));
    auto image = std::make_unique<ie::ImageLayer>(noise(80, 40, ie::PixelFormat::Rgb24, 5));
    image->x = 100;
    doc->layers().add(std::move(image));
    const ie::Bitmap before = imageAt(*doc, 0).bitmap;

    // Halves 1000 x 600 to 500 x 300 and sets 150 dpi in one call.
    resizeImage(*doc, 500, 300, ie::ResampleFilter::Lanczos3, 150, "Image Size");
    EXPECT_EQ(imageAt(*doc, 0).bitmap.width(), 500);
    const auto& t = static_cast<const ie::TextLayer&>(doc->layers().layer(1));
    // The font height scales with the image: -40 becomes -20.
    EXPECT_EQ(t.font.height, -20);
    EXPECT_DOUBLE_EQ(t.x, 200);
    EXPECT_EQ(doc->layers().layer(2).borderWidth, 1); // not rounded away
    // 80 x 40 at x 100 becomes 40 wide at x 50.
    EXPECT_EQ(imageAt(*doc, 3).bitmap.width(), 40); // baked to its new box
    EXPECT_DOUBLE_EQ(imageAt(*doc, 3).x, 50);
    EXPECT_EQ(doc->dpiX, 150);
    // All layer changes form a single undo step.
    EXPECT_EQ(doc->undoStack().undoCount(), 1);

    doc->undo();
    // Undo brings back the exact background pixels.
    EXPECT_EQ(maxRgbaDiff(imageAt(*doc, 0).bitmap, before), 0);
    EXPECT_EQ(static_cast<const ie::TextLayer&>(doc->layers().layer(1)).font.height, -40);
    EXPECT_EQ(imageAt(*doc, 3).bitmap.width(), 80);
    EXPECT_DOUBLE_EQ(imageAt(*doc, 3).x, 100);

    // A zero width throws.
    EXPECT_THROW(resizeImage(*doc, 0, 10, ie::ResampleFilter::Bicubic, 0, "Image Size"), ie::Error);
    EXPECT_EQ(imageAt(*doc, 0).bitmap.width(), 1000);
    // The failed call adds no undo step; the earlier step was already undone, so the count is 0.
    EXPECT_EQ(doc->undoStack().undoCount(), 0);
}

TEST(ImageGeometry, QuarterTurnsAndFlipsCarryTheLayersAlong) {
    struct Case {
        const char* what;
        std::function<void(ie::Document&)> run;
        int width, height;
        double x, y, layerWidth, layerHeight;
    };
    // Worked values for a 100 x 50 layer at (10, 20) on 400 x 300: a right turn gives x = 300 - 20
    // - 50 = 230 and y = 10; a left turn gives x = 20 and y = 400 - 10 - 100 = 290; a horizontal
    // flip gives x = 400 - 10 - 100 = 290; a vertical flip gives y = 300 - 20 - 50 = 230.
    const Case cases[] = {
        { "Rotate Right", [](ie::Document& d) { rotateImage90(d, true, "Rotate Right"); }, 300, 400,
            230, 10, 50, 100 },
        { "Rotate Left", [](ie::Document& d) { rotateImage90(d, false, "Rotate Left"); }, 300, 400,
            20, 290, 50, 100 },
        { "Horizontal Flip",
            [](ie::Document& d) {
                flipImage(d, ie::proc::FlipDirection::Horizontal, "Horizontal Flip");
            },
            400, 300, 290, 20, 100, 50 },
        { "Vertical Flip",
            [](ie::Document& d) {
                flipImage(d, ie::proc::FlipDirection::Vertical, "Vertical Flip");
            },
            400, 300, 10, 230, 100, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = withLayer(400, 300);
        const ie::Bitmap layerBefore = imageAt(*doc, 1).bitmap;
        c.run(*doc);
        EXPECT_EQ(imageAt(*doc, 0).bitmap.width(), c.width);
        EXPECT_EQ(imageAt(*doc, 0).bitmap.height(), c.height);
        const ie::ImageLayer& l = imageAt(*doc, 1);
        EXPECT_DOUBLE_EQ(l.x, c.x);
        EXPECT_DOUBLE_EQ(l.y, c.y);
        EXPECT_DOUBLE_EQ(l.width, c.layerWidth);
        EXPECT_DOUBLE_EQ(l.height, c.layerHeight);
        // The undo step carries the caption passed to the operation.
        EXPECT_EQ(doc->undoStack().undoCaption(0), c.what);
        doc->undo();
        // Undo restores the layer's pixels and position.
        EXPECT_EQ(maxRgbaDiff(imageAt(*doc, 1).bitmap, layerBefore), 0);
        EXPECT_DOUBLE_EQ(imageAt(*doc, 1).x, 10);
    }
    // The pixels themselves: a right turn puts the old bottom-left pixel at the top-left.
    auto doc = withLayer(400, 300);
    // The bottom-left pixel of the 400 x 300 background.
    const ie::Rgba corner = imageAt(*doc, 0).bitmap.pixel(0, 299);
    rotateImage90(*doc, true, "Rotate Right");
    EXPECT_EQ(imageAt(*doc, 0).bitmap.pixel(0, 0), corner);
}

TEST(ImageGeometry, CanvasSizeCutsOrAddsAndMovesTheLayers) {
    auto doc = withLayer(400, 300);
    // The amounts are left, top, right, bottom: negative adds, positive cuts. Adding 10 on the
    // left and cutting 5 at the top moves the layer from (10, 20) to (20, 15); the width is 400 +
    // 10 = 410 and the height 300 - 5 + 20 = 315.
    resizeCanvas(*doc, { -10, 5, 0, -20 }, ie::Rgba { 255, 0, 0, 255 }, "Resize Canvas");
    EXPECT_EQ(imageAt(*doc, 0).bitmap.width(), 410);
    EXPECT_EQ(imageAt(*doc, 0).bitmap.height(), 315);
    // The added left strip is filled with the given red.
    EXPECT_EQ(imageAt(*doc, 0).bitmap.pixel(0, 100), (ie::Rgba { 255, 0, 0, 255 }));
    EXPECT_DOUBLE_EQ(imageAt(*doc, 1).x, 20);
    EXPECT_DOUBLE_EQ(imageAt(*doc, 1).y, 15);
    // Cutting 300 + 200 = 500 from a 410-wide canvas throws, and the undo count stays at 1.
    EXPECT_THROW(resizeCanvas(*doc, { 300, 0, 200, 0 }, std::nullopt, "Resize Canvas"), ie::Error);
    EXPECT_EQ(doc->undoStack().undoCount(), 1);
}

TEST(ImageGeometry, ModeChangesLeaveMasksAlone) {
    auto doc = withLayer(40, 30);
    auto mask = std::make_unique<ie::ImageLayer>(noise(40, 30, ie::PixelFormat::Rgb24, 9));
    // Marked as a mask, so mode changes must leave it alone.
    mask->isMask = true;
    doc->layers().add(std::move(mask));
    const ie::Bitmap maskBefore = imageAt(*doc, 2).bitmap;
    // Converts the background and the image layer to grey and skips the mask.
    changeImageMode(*doc, ie::PixelFormat::Gray8, "Change mode: Gray-Scale");
    EXPECT_EQ(imageAt(*doc, 0).bitmap.pixelFormat(), ie::PixelFormat::Gray8);
    EXPECT_EQ(imageAt(*doc, 1).bitmap.pixelFormat(), ie::PixelFormat::Gray8);
    EXPECT_EQ(maxRgbaDiff(imageAt(*doc, 2).bitmap, maskBefore), 0);
    EXPECT_EQ(imageAt(*doc, 2).bitmap.pixelFormat(), ie::PixelFormat::Rgb24);
    EXPECT_EQ(doc->undoStack().undoCaption(0), "Change mode: Gray-Scale");
    EXPECT_TRUE(doc->isModified());
    doc->undo();
    // Undo restores the background's RGB format.
    EXPECT_EQ(imageAt(*doc, 0).bitmap.pixelFormat(), ie::PixelFormat::Rgb24);
}

// The crop frame and horizon arithmetic, and the layer transforms, alignment, equal gaps and
// position on tables of layer sets.
#include "document/Document.h"
#include "imaging/Error.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "support/TestImages.h"
#include "tools/geometry/CropCommands.h"
#include "tools/geometry/LayerTransforms.h"

#include <gtest/gtest.h>

using namespace vst::tools;
using vst::test::noise;

namespace {

// A 400 x 300 background and shape layers at the given boxes, all but the background selected.
std::unique_ptr<ie::Document> shapes(const std::vector<QRectF>& boxes) {
    // The background stays unselected, so commands on the selection act only on the added shapes.
    auto doc = std::make_unique<ie::Document>(noise(400, 300, ie::PixelFormat::Rgb24));
    for (const QRectF& b : boxes) {
        auto s = std::make_unique<ie::ShapeLayer>();
        s->x = b.x();
        s->y = b.y();
        s->width = b.width();
        s->height = b.height();
        s->selected = true;
        doc->layers().add(std::move(s));
    }
    return doc;
}

// Index 0, the background, is skipped, so the result lists the shapes in the order they were
// added.
std::vector<double> xs(const ie::Document& d) {
    std::vector<double> out;
    for (int i = 1; i < d.layers().count(); ++i)
        out.push_back(d.layers().layer(i).x);
    return out;
}

std::vector<double> ys(const ie::Document& d) {
    std::vector<double> out;
    for (int i = 1; i < d.layers().count(); ++i)
        out.push_back(d.layers().layer(i).y);
    return out;
}

} // namespace

// Frames are left, top, right, bottom on a 4000 x 3000 bitmap; for 3:2 the height is 4000 × 2 / 3
// ≈ 2666.7, centred from 166 to 2832.
TEST(CropArithmetic, FramesFitTheBitmapForEachAspect) {
    struct Case {
        CropAspect aspect;
        CropFrame want;
    };
    const Case cases[] = {
        { CropAspect::R1x1, { 500, 0, 3500, 2999 } },
        { CropAspect::Original, { 0, 0, 3999, 2999 } },
        { CropAspect::R3x2, { 0, 166, 3999, 2832 } },
        { CropAspect::R16x9, { 0, 375, 3999, 2625 } },
        { CropAspect::R3x4, { 875, 0, 3125, 2999 } },
        { CropAspect::R2x3, { 1000, 0, 3000, 2999 } },
        { CropAspect::R9x16, { 1156, 0, 2843, 2999 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.aspect));
        const auto n = aspectNumbers(c.aspect, 4000, 3000);
        ASSERT_TRUE(n);
        EXPECT_EQ(fitCropFrame(4000, 3000, n->first, n->second), c.want);
    }
    // Free and Custom have no fixed ratio, so there are no numbers to fit.
    EXPECT_FALSE(aspectNumbers(CropAspect::Free, 4000, 3000));
    EXPECT_FALSE(aspectNumbers(CropAspect::Custom, 4000, 3000));
}

TEST(CropArithmetic, HorizonAnglesLevelTheLine) {
    // The result cancels the line's offset from the nearest horizontal, or vertical when flagged:
    // 183 is 3 past 180, giving −3; 275 is 85 short of 360, giving 85; 92 vertical is 2 past 90,
    // giving −2.
    const std::tuple<double, bool, double> cases[] = {
        { 183, false, -3 },
        { 275, false, 85 },
        { 92, true, -2 },
        { 3, false, -3 },
        { 357, false, 3 },
        { 177, false, 3 },
        { 270, true, 0 },
    };
    for (const auto& [measured, vertical, want] : cases)
        EXPECT_DOUBLE_EQ(horizonRotation(measured, vertical), want) << measured;
}

TEST(CropCommands, CropKeepsTheLayersOnThePictureAndUndoes) {
    auto doc = shapes({ { 100, 100, 20, 20 } });
    const ie::Bitmap before = static_cast<ie::ImageLayer&>(doc->layers().layer(0)).bitmap;
    // The rectangle is x, y, width, height; the shape at 100, 100 moves by −50, −40 to 50, 60 so
    // it keeps its place on the picture.
    cropVariant(*doc, { 50, 40, 200, 150 }, "Crop");
    const auto& bg = static_cast<ie::ImageLayer&>(doc->layers().layer(0));
    EXPECT_EQ(bg.bitmap.width(), 200);
    EXPECT_EQ(bg.bitmap.height(), 150);
    EXPECT_EQ(bg.bitmap.pixel(0, 0), before.pixel(50, 40));
    EXPECT_DOUBLE_EQ(doc->layers().layer(1).x, 50);
    EXPECT_DOUBLE_EQ(doc->layers().layer(1).y, 60);
    doc->undo();
    EXPECT_EQ(static_cast<ie::ImageLayer&>(doc->layers().layer(0)).bitmap.width(), 400);
    // A rectangle starting at x 500 lies outside the 400-wide bitmap and throws.
    EXPECT_THROW(cropVariant(*doc, { 500, 0, 10, 10 }, "Crop"), ie::Error);
}

TEST(CropCommands, HorizonRotationCropsWithoutClearCorners) {
    auto doc = std::make_unique<ie::Document>(noise(400, 300, ie::PixelFormat::Rgb24));
    // With the crop flag set, the rotation is cut down to avoid the transparent corners, so the
    // width shrinks; without it the canvas grows and its corners are clear.
    rotateVariant(*doc, 5, true, std::nullopt, "Rotate");
    const auto& bg = static_cast<ie::ImageLayer&>(doc->layers().layer(0));
    EXPECT_FALSE(bg.bitmap.hasAlpha() && !bg.bitmap.alphaIsOpaque());
    EXPECT_LT(bg.bitmap.width(), 400);
    doc->undo();
    rotateVariant(*doc, 5, false, std::nullopt, "Rotate");
    const auto& turned = static_cast<ie::ImageLayer&>(doc->layers().layer(0));
    EXPECT_GT(turned.bitmap.width(), 400);
    EXPECT_EQ(turned.bitmap.pixel(0, 0).a, 0);
}

// Layer 2 starts flipped vertically; after a horizontal flip both shapes hold exactly
// kFlipHorizontal, not a combination with the earlier flag.
TEST(LayerTransforms, FlipsFollowTheVectorRuleAndImageLayersFlipPixels) {
    auto doc = shapes({ { 0, 0, 10, 10 }, { 0, 0, 10, 10 } });
    doc->layers().layer(2).flip = ie::kFlipVertical;
    auto image = std::make_unique<ie::ImageLayer>(noise(8, 4, ie::PixelFormat::Rgb24));
    const ie::Rgba left = image->bitmap.pixel(0, 0);
    image->selected = true;
    doc->layers().add(std::move(image));
    flipLayers(*doc, ie::proc::FlipDirection::Horizontal, "Horizontal Flip");
    EXPECT_EQ(doc->layers().layer(1).flip, ie::kFlipHorizontal);
    EXPECT_EQ(doc->layers().layer(2).flip, ie::kFlipHorizontal);
    // In the 8-pixel-wide image layer, the pixel from column 0 ends in column 7.
    EXPECT_EQ(static_cast<ie::ImageLayer&>(doc->layers().layer(3)).bitmap.pixel(7, 0), left);
    flipLayers(*doc, ie::proc::FlipDirection::Horizontal, "Horizontal Flip");
    EXPECT_EQ(doc->layers().layer(1).flip, 0);
    // Each flip call is one undo step, however many layers it changes.
    EXPECT_EQ(doc->undoStack().undoCount(), 2);
}

TEST(LayerTransforms, RotateRightTurnsTheBackgroundsPixelsAndTheShapesAngle) {
    auto doc = shapes({ { 0, 0, 10, 10 } });
    doc->layers().layer(0).selected = true;
    // Rotating right turns the 400 x 300 background's pixels, making it 300 wide, but only sets
    // −90 on the shape's angle; both changes form one undo step.
    rotateLayers90(*doc, true, "Rotate Right");
    EXPECT_EQ(static_cast<ie::ImageLayer&>(doc->layers().layer(0)).bitmap.width(), 300);
    EXPECT_DOUBLE_EQ(doc->layers().layer(1).rotation, -90);
    EXPECT_EQ(doc->undoStack().undoCount(), 1);
}

TEST(LayerTransforms, AlignmentsOnSelectionAndCanvas) {
    // The selection spans x 10 to 120 and y 20 to 100, and the canvas is 400 x 300.
    const std::vector<QRectF> boxes { { 10, 20, 50, 30 }, { 100, 60, 20, 40 } };
    struct Case {
        LayerAlign align;
        bool toCanvas;
        std::vector<double> x, y;
    };
    // Worked example: centring horizontally on the selection puts both centres at 65, so x is 65 −
    // 25 = 40 and 65 − 10 = 55; on the canvas the centre is 200, giving 175 and 190.
    const Case cases[] = {
        { LayerAlign::LeftEdges, false, { 10, 10 }, { 20, 60 } },
        { LayerAlign::RightEdges, false, { 70, 100 }, { 20, 60 } },
        { LayerAlign::HorizontalCentres, false, { 40, 55 }, { 20, 60 } },
        { LayerAlign::TopEdges, false, { 10, 100 }, { 20, 20 } },
        { LayerAlign::BottomEdges, false, { 10, 100 }, { 70, 60 } },
        { LayerAlign::VerticalCentres, false, { 10, 100 }, { 45, 40 } },
        { LayerAlign::LeftEdges, true, { 0, 0 }, { 20, 60 } },
        { LayerAlign::RightEdges, true, { 350, 380 }, { 20, 60 } },
        { LayerAlign::HorizontalCentres, true, { 175, 190 }, { 20, 60 } },
        { LayerAlign::BottomEdges, true, { 10, 100 }, { 270, 260 } },
        { LayerAlign::VerticalCentres, true, { 10, 100 }, { 135, 130 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.align) << " canvas " << c.toCanvas);
        auto doc = shapes(boxes);
        EXPECT_TRUE(alignLayers(*doc, c.align, c.toCanvas, "Align Layers"));
        EXPECT_EQ(xs(*doc), c.x);
        EXPECT_EQ(ys(*doc), c.y);
        EXPECT_EQ(doc->undoStack().undoCount(), 1);
        EXPECT_TRUE(doc->isModified());
    }
}

TEST(LayerTransforms, EqualGapsSpaceLayersAndNeedTwoAboveTheBackground) {
    // Sorted by position, the layers span 0 to 250 with 90 of height, leaving 160 for two gaps of
    // 80: the outer layers stay, and the one at 40 moves to 20 + 80 = 100.
    auto doc = shapes({ { 0, 200, 10, 50 }, { 0, 0, 10, 20 }, { 0, 40, 10, 20 } });
    ASSERT_TRUE(equalGaps(*doc, true, false, "Equal Gaps"));
    EXPECT_EQ(ys(*doc), (std::vector<double> { 200, 0, 100 }));
    EXPECT_EQ(doc->undoStack().undoCount(), 1);

    // To the canvas, the outer layers go to the canvas edges: 0 and 400 − 100 = 300, with one gap
    // of 200.
    auto canvas = shapes({ { 0, 0, 100, 10 }, { 50, 0, 100, 10 } });
    ASSERT_TRUE(equalGaps(*canvas, false, true, "Equal Gaps"));
    EXPECT_EQ(xs(*canvas), (std::vector<double> { 0, 300 }));

    // The background and one layer: nothing to space, and no division by zero.
    auto one = shapes({ { 0, 0, 10, 10 } });
    // Even with the background selected too, there is only one layer to space, so nothing is done
    // and no undo step is recorded.
    one->layers().layer(0).selected = true;
    EXPECT_FALSE(canMakeEqualGaps(*one));
    EXPECT_FALSE(equalGaps(*one, true, true, "Equal Gaps"));
    EXPECT_EQ(one->undoStack().undoCount(), 0);
}

TEST(LayerTransforms, ChangePositionTakesOnlyWholeNumbers) {
    // Whole numbers with an optional sign and surrounding blanks pass; a bare sign, two signs, an
    // inner minus, a fraction or an empty field fail.
    const std::tuple<const char*, const char*, bool> inputs[] = { { "10", "-20", true },
        { " +5 ", "0", true }, { "1-2", "3", false }, { "+-", "3", false }, { "", "3", false },
        { "1.5", "3", false }, { "12", "--3", false }, { "-", "3", false } };
    for (const auto& [x, y, ok] : inputs)
        EXPECT_EQ(EditsHaveCorrectNumericValues(x, y), ok) << x << " " << y;

    auto doc = shapes({ { 10, 20, 5, 5 }, { 10, 20, 5, 5 } });
    EXPECT_EQ(positionFields(*doc), (std::pair<QString, QString> { "10", "20" }));
    doc->layers().layer(2).x = 11;
    // When any selected layer differs in x, both fields are empty, though y still agrees.
    EXPECT_EQ(positionFields(*doc), (std::pair<QString, QString> {}));
    // The numbers are absolute positions, applied to every selected layer in one undo step.
    EXPECT_TRUE(changeLayerPosition(*doc, -5, 7, "Change Position"));
    EXPECT_EQ(xs(*doc), (std::vector<double> { -5, -5 }));
    EXPECT_EQ(ys(*doc), (std::vector<double> { 7, 7 }));
    EXPECT_EQ(doc->undoStack().undoCount(), 1);
    EXPECT_TRUE(doc->isModified());
}

TEST(LayerTransforms, RoundCornersAndTransparentBorder) {
    auto doc = std::make_unique<ie::Document>(noise(400, 200, ie::PixelFormat::Rgb24));
    doc->layers().layer(0).selected = true;
    // The centre pixel stays opaque while the corner pixels are cleared.
    roundLayerCorners(*doc, 50, "Round Corners");
    auto& bg = static_cast<ie::ImageLayer&>(doc->layers().layer(0));
    EXPECT_EQ(bg.bitmap.pixel(0, 0).a, 0);
    EXPECT_EQ(bg.bitmap.pixel(60, 0).a, 0); // inside the 100-pixel horizontal radius
    EXPECT_EQ(bg.bitmap.pixel(200, 100).a, 255);

    auto layer = std::make_unique<ie::ImageLayer>(ie::Bitmap(20, 10, ie::PixelFormat::Rgba32));
    layer->bitmap.fill({ 0, 0, 0, 0 });
    // The layer is clear except a 4 x 3 red block at 5, 2.
    layer->bitmap.fillRect({ 5, 2, 4, 3 }, { 255, 0, 0, 255 });
    layer->x = 100;
    layer->selected = true;
    // Only the added layer is selected, so only it is trimmed.
    doc->layers().layer(0).selected = false;
    doc->layers().add(std::move(layer));
    cropLayersTransparentBorder(*doc, "Crop Transparent Border");
    const auto& cropped = static_cast<ie::ImageLayer&>(doc->layers().layer(1));
    EXPECT_EQ(cropped.bitmap.width(), 4);
    EXPECT_EQ(cropped.bitmap.height(), 3);
    // Trimming keeps the block in place: x is 100 + 5 and y is 0 + 2.
    EXPECT_DOUBLE_EQ(cropped.x, 105);
    EXPECT_DOUBLE_EQ(cropped.y, 2);
}

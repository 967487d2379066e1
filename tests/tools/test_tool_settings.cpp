// The tool cards' fields as the engine receives them, the numeric-edit rule, the brush libraries
// and the walk of Brush Along the Path.
#include "document/Document.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "layers/PolylineLayer.h"
#include "layers/ShapeLayer.h"
#include "support/TestImages.h"
#include "tools/BrushAlongPath.h"
#include "tools/BrushLibrary.h"
#include "tools/NumericEdit.h"
#include "tools/ToolEngineSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vst::tools;
using ie::proc::BrushFill;
using ie::proc::BrushShape;
using vst::app::OptionFields;

TEST(ToolSettings, PercentagesAndDensitiesScaleAsTheCardsSay) {
    // The pairs match percent x 2.55 rounded to nearest: 50 gives 127.5, so 128, and 1 gives 2.55,
    // so 3.
    const std::pair<int, int> percents[] = { { 50, 128 }, { 100, 255 }, { 1, 3 }, { 0, 0 } };
    for (const auto& [percent, engine] : percents)
        EXPECT_EQ(percentTo255(percent), engine) << percent;
    OptionFields f;
    f.fCurrentBrushType = 2;
    // For brush type 2 the spray density is divided by 20: 100 gives 5.0 and 5 gives 0.25.
    for (const auto& [density, engine] : { std::pair { 100, 5.0 }, { 5, 0.25 } }) {
        f.fCurrentBrushSpray_Density = density;
        EXPECT_DOUBLE_EQ(brushSettings(f, {}).brush.sprayDensity, engine);
    }
    // Fill tolerance uses the same percent scale: 1 gives 3 and 100 gives 255.
    f.fCurrentFillTolerance = 1;
    EXPECT_EQ(fillSettings(f).tolerance, 3);
    f.fCurrentFillTolerance = 100;
    EXPECT_EQ(fillSettings(f).tolerance, 255);
    // Eraser type 1 gives the smart eraser; its tolerance of 25 becomes a chroma tolerance of
    // 0.25, with feathering 0.
    f.fCurrentEraserType = 1;
    f.fCurrentEraser_Smart_Tolerance = 25;
    EXPECT_EQ(eraserSettings(f).fill, BrushFill::SmartEraser);
    EXPECT_DOUBLE_EQ(eraserSettings(f).chromaTolerance, 0.25);
    EXPECT_EQ(eraserSettings(f).feathering, 0);
}

TEST(ToolSettings, TheBrushCardReachesTheEngine) {
    OptionFields f;
    f.fCurrentBrushOpacity = 50;
    f.fCurrentBrushWidth = 30;
    f.fCurrentBrushHeight = 12;
    f.fCurrentBrushFeather = 4;
    f.fCurrentBrushAngle = 45;
    f.fCurrentBrushOperation = 11; // Screen
    f.fCurrentBrushShape_Name = "Round Rect";
    const ie::proc::BrushSettings b = brushSettings(f, {}).brush;
    // Opacity 50 on the percent scale gives transparency 128.
    EXPECT_EQ(b.transparency, 128);
    EXPECT_EQ(b.width, 30);
    EXPECT_EQ(b.height, 12);
    EXPECT_EQ(b.feathering, 4);
    EXPECT_DOUBLE_EQ(b.rotate, 45);
    EXPECT_EQ(b.operation, ie::BlendOperation::Screen);
    EXPECT_EQ(b.shape, BrushShape::RoundRect);
    EXPECT_EQ(b.fill, BrushFill::Solid);
    // Spray paints a circle whatever the tip.
    f.fCurrentBrushType = 2;
    EXPECT_EQ(brushSettings(f, {}).brush.shape, BrushShape::Circle);
    EXPECT_EQ(brushSettings(f, {}).brush.fill, BrushFill::Spray);
}

TEST(ToolSettings, AMissingTipOrTextureFileAffectsOnlyTheTypesThatNeedIt) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("shapes");
    QDir(dir.path()).mkpath("textures");
    ie::io::saveImage(
        (dir.path() + "/shapes/Star.png").toStdString(), vst::test::photoLike(16, 16));
    ie::io::saveImage(
        (dir.path() + "/textures/canvas.jpg").toStdString(), vst::test::photoLike(16, 16));
    BrushLibrary library(dir.path() + "/shapes", dir.path() + "/textures");
    // The three built-in tips come first, then the tip found on disk; texture names drop their
    // file extension.
    EXPECT_EQ(library.shapes(), (QStringList { "Circle", "Rectangle", "Round Rect", "Star" }));
    EXPECT_EQ(library.textures(), QStringList { "canvas" });

    OptionFields f;
    f.fCurrentBrushOpacity = 40;
    f.fCurrentBrushShape_Name = "Star";
    f.fCurrentBrushTexture_Name = "canvas";
    // Type 3 is the textured brush, which needs both the tip and the texture file.
    f.fCurrentBrushType = 3;
    BrushBuild textured = brushSettings(f, library);
    EXPECT_TRUE(textured.missingFile.isEmpty());
    EXPECT_EQ(textured.brush.fill, BrushFill::Image);
    EXPECT_EQ(textured.brush.image.width(), 20);

    // The tip file goes after start: the types that need it fall back to the plain circle and
    // say so; every other setting still arrives.
    QFile::remove(dir.path() + "/shapes/Star.png");
    // Types 0, 1 and 3 need the tip: each reports Star as missing yet keeps its fill and an
    // opacity of 40 (40 x 2.55 = 102).
    const std::pair<int, BrushFill> types[]
        = { { 0, BrushFill::Solid }, { 1, BrushFill::Gradient }, { 3, BrushFill::Image } };
    for (const auto& [type, fill] : types) {
        f.fCurrentBrushType = type;
        const BrushBuild b = brushSettings(f, library);
        EXPECT_EQ(b.missingFile, "Star") << type;
        EXPECT_EQ(b.brush.transparency, 102) << type;
        EXPECT_EQ(b.brush.fill, fill) << type;
    }
    f.fCurrentBrushType = 2; // spray needs no tip file
    EXPECT_TRUE(brushSettings(f, library).missingFile.isEmpty());
    // A missing texture touches only the textured type.
    f.fCurrentBrushShape_Name = "Circle";
    // Only type 3 needs the texture, so a missing one is reported for it and not for type 0.
    f.fCurrentBrushTexture_Name = "gone";
    f.fCurrentBrushType = 3;
    EXPECT_EQ(brushSettings(f, library).missingFile, "gone");
    f.fCurrentBrushType = 0;
    EXPECT_TRUE(brushSettings(f, library).missingFile.isEmpty());
}

TEST(ToolSettings, RetouchValuesFollowTheSelectedType) {
    OptionFields f;
    f.fCurrentRetouch_BrightnessAdjustment_Up = 10;
    f.fCurrentRetouch_BrightnessAdjustment_Down = 40;
    // Lightening passes the Up value as is, darkening passes the Down value negated (40 gives
    // -40), and type 11 passes the saturation Down value negated.
    f.fCurrentRetouchType = 8; // Lightening
    EXPECT_EQ(retouchBrush(f).params.brightnessAdjustment, 10);
    f.fCurrentRetouchType = 9; // Darkening
    EXPECT_EQ(retouchBrush(f).params.brightnessAdjustment, -40);
    f.fCurrentRetouchType = 11;
    f.fCurrentRetouch_SaturationAmount_Down = 30;
    EXPECT_EQ(retouchBrush(f).params.saturationAmount, -30);
    // Scalings, and radii raised to 1.
    f.fCurrentRetouch_BlurRadius = 0;
    f.fCurrentRetouch_SmudgeBlur = 25;
    f.fCurrentRetouch_UnsharpenThreshold = 4;
    const ie::proc::RetouchParams p = retouchBrush(f).params;
    EXPECT_DOUBLE_EQ(p.blurRadius, 0.1);
    EXPECT_DOUBLE_EQ(p.smudgeBlur, 2.5);
    EXPECT_DOUBLE_EQ(p.unsharpenThreshold, 0.04);
}

TEST(ToolSettings, NumericEditsApplyOnlyNumbersInRange) {
    struct Case {
        const char* text;
        int min, max;
        std::optional<int> value;
        const char* hint;
    };
    // Text above max is refused with max as the hint, text below min with min; a lone minus sign,
    // empty text, letters and "-5" give no hint; a value too long for an int is treated as above
    // max.
    const Case cases[] = {
        { "150", 0, 100, std::nullopt, "100" },
        { "-", -1000, 1000, std::nullopt, "" },
        { "-5", -1000, 1000, -5, "" },
        { "", 0, 100, std::nullopt, "" },
        { "abc", 0, 100, std::nullopt, "" },
        { "0", 1, 10000, std::nullopt, "1" },
        { "99999999999", 0, 100, std::nullopt, "100" },
        { "42", 0, 100, 42, "" },
    };
    for (const Case& c : cases) {
        const NumericCheck check = ValueIsValid(c.text, c.min, c.max);
        EXPECT_EQ(check.value, c.value) << c.text;
        EXPECT_EQ(check.hint, c.hint) << c.text;
    }
}

namespace {

// A selected path whose points run from 0 to 1 across its box, which sits at (10, 20) and is 100 x
// 50 on the canvas.
std::unique_ptr<ie::PolylineLayer> path(std::vector<ie::PointF> points, bool closed) {
    auto p = std::make_unique<ie::PolylineLayer>();
    p->isPath = true;
    p->selected = true;
    p->closed = closed;
    p->points = std::move(points);
    p->x = 10;
    p->y = 20;
    p->width = 100;
    p->height = 50;
    return p;
}

} // namespace

TEST(BrushAlongPath, StrokesSelectedPathsOntoTheImageLayerBelowThemUpperFirst) {
    ie::Document doc(vst::test::photoLike(200, 120));
    // Layer 1, black 150 x 100 at (5, 5), is the only image layer below the paths; layer 4 sits
    // above them.
    auto lower = std::make_unique<ie::ImageLayer>(ie::Bitmap(150, 100, ie::PixelFormat::Rgb24));
    lower->bitmap.fill({ 0, 0, 0, 255 });
    lower->x = 5;
    lower->y = 5;
    doc.layers().add(std::move(lower));
    doc.layers().add(path({ { 0, 0 }, { 1, 0 } }, false)); // layer 2
    doc.layers().add(path({ { 0, 1 }, { 0.5, 0 }, { 1, 1 } }, true)); // layer 3, on top
    doc.layers().add(std::make_unique<ie::ImageLayer>(ie::Bitmap(10, 10, ie::PixelFormat::Rgb24)));

    // The plan targets layer 1 and takes the top path (layer 3) first.
    const PathStrokePlan plan = planBrushAlongPaths(doc.layers());
    ASSERT_EQ(plan.targetLayer, 1);
    ASSERT_EQ(plan.strokes.size(), 2u);
    // The upper path first, in the target's bitmap pixels, closed back to its first point.
    EXPECT_EQ(
        plan.strokes[0], (std::vector<QPointF> { { 5, 65 }, { 55, 15 }, { 105, 65 }, { 5, 65 } }));
    // The open path from (0, 0) to (1, 0) maps to (5, 15) and (105, 15) and is not closed.
    EXPECT_EQ(plan.strokes[1], (std::vector<QPointF> { { 5, 15 }, { 105, 15 } }));

    ie::proc::BrushSettings brush;
    brush.width = brush.height = 4;
    ASSERT_TRUE(brushAlongPaths(doc, brush));
    const auto& target = static_cast<ie::ImageLayer&>(doc.layers().layer(1));
    // The default brush paints r 255 on the black target, (55, 40) is off every stroke, the target
    // becomes current and one captioned step is recorded.
    EXPECT_EQ(target.bitmap.pixel(50, 15).r, 255); // on the open path
    EXPECT_EQ(target.bitmap.pixel(55, 65).r, 255); // the closing segment
    EXPECT_EQ(target.bitmap.pixel(55, 40).r, 0);
    EXPECT_EQ(doc.layers().currentIndex(), 1);
    EXPECT_EQ(doc.undoStack().undoCount(), 1);
    EXPECT_EQ(doc.undoStack().undoCaption(0), "Brush Along the Path");
}

TEST(BrushAlongPath, WithNoImageLayerBelowThePathsPaintsNothing) {
    ie::Document doc(vst::test::photoLike(60, 40));
    doc.layers().add(std::make_unique<ie::ShapeLayer>());
    doc.layers().setCurrentIndex(1);
    // The only image layer lies above the path; the background is below it but the path is
    // not selected.
    auto unselected = path({ { 0, 0 }, { 1, 1 } }, false);
    // With no selected path there is nothing to stroke: the call fails, the current layer stays 1,
    // nothing is recorded and the background's pixels match the copy taken before.
    unselected->selected = false;
    doc.layers().add(std::move(unselected));
    const ie::Bitmap before = static_cast<ie::ImageLayer&>(doc.layers().layer(0)).bitmap;
    EXPECT_FALSE(brushAlongPaths(doc, {}));
    EXPECT_EQ(doc.layers().currentIndex(), 1);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(static_cast<ie::ImageLayer&>(doc.layers().layer(0)).bitmap.samePixels(before));
}

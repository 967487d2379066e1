// The vector tools' fields and layers without a window: start properties, reading back, card
// edits on the selected layers, and the path commands.
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/LineLayer.h"
#include "layers/PolylineLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "tools/PathCommands.h"
#include "tools/VectorToolFields.h"
#include "view/VectorLayerInteraction.h"

#include <gtest/gtest.h>

using namespace vst::tools;
using vst::app::OptionFields;

namespace {

// A document with one white 100 by 80 RGB background layer at index 0, so added layers start at
// index 1.
ie::Document canvas() {
    ie::Bitmap white(100, 80, ie::PixelFormat::Rgb24);
    white.fill({ 255, 255, 255, 255 });
    ie::Document doc(std::move(white));
    doc.syncSelectionToCanvas();
    return doc;
}

// A selected path through the given canvas points, on top.
int addPath(ie::Document& doc, std::vector<QPointF> points, bool closed = true) {
    auto path = std::make_unique<ie::PolylineLayer>();
    // The path takes the Path tool's start properties from default-constructed fields before its
    // points are placed.
    applyNewLayerProperties(*path, Tool::Path, OptionFields {});
    ie::placePolyline(*path, points);
    path->closed = closed;
    path->selected = true;
    return doc.layers().add(std::move(path));
}

} // namespace

TEST(VectorToolFields, CurveAndFontStyleConvertBothWays) {
    // The pairs checked are 50 with 2.0 and -25 with -4 (each product is 100), and 0 maps to 0 in
    // both directions.
    EXPECT_DOUBLE_EQ(curveOfCardValue(50), 2.0);
    EXPECT_EQ(cardValueOfCurve(-4), -25);
    EXPECT_EQ(curveOfCardValue(0), 0.0);
    EXPECT_EQ(cardValueOfCurve(0), 0);
    // A font style is written as one 0 or 1 character per flag, in the order of the style's three
    // fields.
    EXPECT_EQ(fontStyleText({ true, true, false }), "110");
    EXPECT_EQ(fontStyleText({ true, false, true }), "101");
    EXPECT_EQ(fontStyleOfText("110"), (vst::app::FontStyle { true, true, false }));
    // A short text reads the missing flags as false: "1" gives only the first flag.
    EXPECT_EQ(fontStyleOfText("1"), (vst::app::FontStyle { true, false, false }));
}

TEST(VectorToolFields, NewLayersTakeTheCardsValues) {
    OptionFields f;
    f.fCurrentShape = 7;
    f.fCurrentShapeFilledByColor = true;
    f.fCurrentShapeBorderWidth = 9;
    ie::ShapeLayer shape;
    // Shape 7, a filled shape (fill opacity 1) and border width 9 come from the fields. The soft
    // shadow starts with radius 10 but disabled.
    applyNewLayerProperties(shape, Tool::Shape, f);
    EXPECT_EQ(int(shape.shape), 7);
    EXPECT_EQ(shape.fillOpacity, 1);
    EXPECT_EQ(shape.borderWidth, 9);
    EXPECT_EQ(shape.softShadow.radius, 10);
    EXPECT_FALSE(shape.softShadow.enabled);

    f.fCurrentLineEndShape = 1;
    f.fCurrentLineCurveSize = 50;
    ie::LineLayer line;
    // Line end 1 gives an arrow, and curve size 50 goes through the same conversion as
    // curveOfCardValue, giving 2.0. The fill colour is set equal to the line colour.
    applyNewLayerProperties(line, Tool::Line, f);
    EXPECT_EQ(line.endShape, ie::LineEnd::Arrow);
    EXPECT_DOUBLE_EQ(line.curve, 2.0);
    EXPECT_EQ(line.lineFillColor, line.lineColor);

    ie::PolylineLayer path;
    // The fields are reused from the shape and line cases; the path still gets its own blend, dash
    // style, empty shadow and name, so those do not come from the shape or line settings.
    applyNewLayerProperties(path, Tool::Path, f);
    EXPECT_TRUE(path.isPath);
    EXPECT_EQ(path.blendOperation, ie::BlendOperation::Negation);
    EXPECT_EQ(path.lineStyle, ie::LineStyle::WideDash);
    EXPECT_EQ(path.softShadow, ie::Shadow {}); // no shadow defaults
    EXPECT_EQ(path.name, "Path");

    f.fCurrentTextType = 1;
    f.fCurrentText_FormattedFontSize = 20;
    ie::TextLayer text;
    // Text type 1 turns formatting on, and the font size comes from the formatted size field (20)
    // rather than the header size.
    applyNewLayerProperties(text, Tool::Text, f);
    EXPECT_TRUE(text.formattingEnabled);
    EXPECT_EQ(text.font.pixelSize(), 20);
}

TEST(VectorToolFields, ReadingBackTakesTheTopmostSelectedLayerOfTheKind) {
    ie::Document doc = canvas();
    auto low = std::make_unique<ie::ShapeLayer>();
    low->shape = ie::ShapeKind(3);
    low->selected = true;
    doc.layers().add(std::move(low));
    // The layer added later sits higher in the stack, and its values (12, 17, filled) are the ones
    // read, not those of the lower shape 3.
    auto high = std::make_unique<ie::ShapeLayer>();
    high->shape = ie::ShapeKind(12);
    high->borderWidth = 17;
    high->fillOpacity = 1;
    high->selected = true;
    doc.layers().add(std::move(high));
    OptionFields f;
    ASSERT_TRUE(readSelectedLayerIntoFields(doc.layers(), Tool::Shape, f));
    EXPECT_EQ(f.fCurrentShape, 12);
    EXPECT_EQ(f.fCurrentShapeBorderWidth, 17);
    EXPECT_TRUE(f.fCurrentShapeFilledByColor);
    // Nothing of the kind: the fields stay.
    EXPECT_FALSE(readSelectedLayerIntoFields(doc.layers(), Tool::Line, f));
    // A path is no polyline for the polyline card.
    addPath(doc, { { 10, 10 }, { 50, 10 }, { 30, 40 } });
    // 33 is set just before the call, so the unchanged value shows the path was not read into the
    // polyline fields.
    f.fCurrentPolylineBorderWidth = 33;
    EXPECT_FALSE(readSelectedLayerIntoFields(doc.layers(), Tool::Polyline, f));
    EXPECT_EQ(f.fCurrentPolylineBorderWidth, 33);
    // A formatted text sets the type and nothing else.
    auto text = std::make_unique<ie::TextLayer>();
    text->formattingEnabled = true;
    text->font.height = -99;
    text->selected = true;
    doc.layers().add(std::move(text));
    ASSERT_TRUE(readSelectedLayerIntoFields(doc.layers(), Tool::Text, f));
    EXPECT_EQ(f.fCurrentTextType, 1);
    // 38 is what the default-constructed fields already held, so the layer's font height of -99
    // was not read into the header size.
    EXPECT_EQ(f.fCurrentText_HeaderFontSize, 38);
}

TEST(VectorToolFields, CardEditsReachOnlySelectedLayersOfTheKind) {
    ie::Document doc = canvas();
    // Shapes at indices 1 to 3 with the middle one unselected, then a selected line at index 4.
    for (bool selected : { true, false, true }) {
        auto shape = std::make_unique<ie::ShapeLayer>();
        shape->selected = selected;
        doc.layers().add(std::move(shape));
    }
    auto line = std::make_unique<ie::LineLayer>();
    line->selected = true;
    doc.layers().add(std::move(line));
    // The count returned is the number of layers edited: 2, the selected shapes. The unselected
    // shape and the selected line keep their border width of 1.
    EXPECT_EQ(applyToSelectedLayers(doc, Tool::Shape, [](ie::Layer& l) { l.borderWidth = 8; }), 2);
    EXPECT_EQ(doc.layers().layer(1).borderWidth, 8);
    EXPECT_EQ(doc.layers().layer(2).borderWidth, 1);
    EXPECT_EQ(doc.layers().layer(3).borderWidth, 8);
    EXPECT_EQ(doc.layers().layer(4).borderWidth, 1);
}

TEST(PathCommands, PolylinesFromTwoPathsAreOneStepAndLeaveThePaths) {
    ie::Document doc = canvas();
    addPath(doc, { { 10, 10 }, { 40, 10 }, { 25, 30 } });
    addPath(doc, { { 60, 40 }, { 90, 40 }, { 75, 70 } });
    OptionFields f;
    f.fCurrentPolylineBorderWidth = 4;
    // Both paths, at indices 1 and 2, are selected and each yields one polyline; the new layers go
    // on top at 3 and 4.
    const std::vector<ie::Guid> made = polylinesFromPaths(doc, f);
    ASSERT_EQ(made.size(), 2u);
    ASSERT_EQ(doc.layers().count(), 5);
    for (int i : { 3, 4 }) {
        const auto& p = static_cast<const ie::PolylineLayer&>(doc.layers().layer(i));
        EXPECT_FALSE(p.isPath);
        EXPECT_TRUE(p.selected);
        EXPECT_EQ(p.borderWidth, 4);
        // The new polylines take border width 4 from the fields and a normal blend, not the paths'
        // negation blend.
        EXPECT_EQ(p.blendOperation, ie::BlendOperation::Normal);
    }
    EXPECT_TRUE(static_cast<const ie::PolylineLayer&>(doc.layers().layer(1)).isPath);
    // A single undo removes both polylines, taking the count from 5 back to 3, so the conversion
    // is one step.
    doc.undo();
    EXPECT_EQ(doc.layers().count(), 3);
}

TEST(PathCommands, SelectionFromTwoPathsIsTwoPolygonsOnTheImageBelow) {
    ie::Document doc = canvas();
    // Two 30 by 30 squares: x and y 10 to 40, and x 60 to 90 with y 40 to 70.
    addPath(doc, { { 10, 10 }, { 40, 10 }, { 40, 40 }, { 10, 40 } });
    addPath(doc, { { 60, 40 }, { 90, 40 }, { 90, 70 }, { 60, 70 } });
    ASSERT_TRUE(selectionFromPaths(doc));
    // Points inside each square are fully selected, and (50, 30), between them, is not.
    EXPECT_EQ(doc.selection().at(25, 25), 255);
    EXPECT_EQ(doc.selection().at(75, 55), 255);
    EXPECT_EQ(doc.selection().at(50, 30), 0);
    // After the command the background at index 0 is the current layer and the only selected one.
    EXPECT_EQ(doc.layers().currentIndex(), 0);
    EXPECT_EQ(doc.selectedLayers(), std::vector<int> { 0 });
}

TEST(PathCommands, ShapesConvertToPolylinesOfTheirOutline) {
    ie::Document doc = canvas();
    auto shape = std::make_unique<ie::ShapeLayer>();
    shape->shape = ie::ShapeKind::Rectangle;
    shape->x = 10;
    shape->width = 40;
    shape->height = 20;
    shape->selected = true;
    doc.layers().add(std::move(shape));
    // The rectangle at index 1 is replaced in place by a closed polyline of at least four points
    // that keeps its x of 10; one undo brings the shape back.
    ASSERT_TRUE(convertSelectedToPolylines(doc, OptionFields {}));
    const auto* p = dynamic_cast<const ie::PolylineLayer*>(&doc.layers().layer(1));
    ASSERT_TRUE(p);
    EXPECT_GE(p->points.size(), 4u);
    EXPECT_TRUE(p->closed);
    EXPECT_EQ(p->x, 10);
    doc.undo();
    EXPECT_EQ(doc.layers().layer(1).kind(), ie::LayerKind::Shape);
}

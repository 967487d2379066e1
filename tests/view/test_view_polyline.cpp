// Editing the points of a polyline with the mouse: a drag moves a point, Alt turns it into a curve.
#include "ViewFixture.h"

#include "layers/PolylineLayer.h"
#include "view/PolylineCurve.h"
#include "view/VectorLayerInteraction.h"

#include <QLineF>
#include <cmath>
#include <numbers>

namespace vst::test {

namespace {

// Reads each point back through canvasPoint, so the tests compare canvas positions rather than the
// values stored in the layer.
std::vector<QPointF> canvasPoints(const ie::PolylineLayer& p) {
    std::vector<QPointF> out;
    for (std::size_t i = 0; i < p.points.size(); ++i)
        out.emplace_back(p.canvasPoint(i).x, p.canvasPoint(i).y);
    return out;
}

// True when any point lies within 1e-6 canvas units of q; an empty list gives false.
bool passesThrough(const std::vector<QPointF>& points, QPointF q) {
    return std::any_of(
        points.begin(), points.end(), [q](QPointF p) { return QLineF(p, q).length() < 1e-6; });
}

// The largest turn between successive segments, in degrees, over points [from, to].
double sharpestTurn(const std::vector<QPointF>& points, std::size_t from, std::size_t to) {
    // Starting at 0 means a range with fewer than three points (from + 1 >= to) has no inner point
    // and reports no turn.
    double worst = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        const QLineF a(points[i - 1], points[i]), b(points[i], points[i + 1]);
        double turn = std::abs(a.angleTo(b));
        // angleTo gives a counter-clockwise angle in [0, 360), so folding with 360 - turn makes
        // left and right bends count alike: a turn of 350 counts as 10.
        worst = std::max(worst, std::min(turn, 360 - turn));
    }
    return worst;
}

} // namespace

// Each test starts with a polyline on kCorner at layer index 2, that layer as the only selected
// one, and the polyline interaction installed, so mouse gestures on the view edit its points.
class ViewPolyline : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        auto p = std::make_unique<ie::PolylineLayer>();
        p->borderWidth = 4;
        ie::placePolyline(*p, kCorner);
        doc->layers().add(std::move(p));
        doc->selectOnlyLayer(2);
        view->setInteraction(std::make_unique<ie::VectorLayerInteraction>("polyline",
            ie::LayerKind::Polyline, ie::VectorLayerInteraction::Mode::ClickPolyline,
            [] { return std::make_unique<ie::PolylineLayer>(); }));
    }
    ie::PolylineLayer& polyline() { return static_cast<ie::PolylineLayer&>(layer(2)); }

    // A right angle whose middle point (200, 100) is the one the tests press on; the member is
    // initialised before SetUp runs, so SetUp can read it.
    const std::vector<QPointF> kCorner { { 100, 100 }, { 200, 100 }, { 200, 200 } };
};

TEST_F(ViewPolyline, DragMovesOnePointAndAltDragBendsItIntoACurveOneStepEach) {
    // The press lands on the middle point, so only index 1 may change; the expected list is
    // kCorner with that one entry replaced.
    drag({ 200, 100 }, { 220, 90 });
    std::vector<QPointF> moved = kCorner;
    moved[1] = { 220, 90 };
    ASSERT_EQ(polyline().points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_LT(QLineF(canvasPoints(polyline())[i], moved[i]).length(), 1e-6) << i;
    // Undoing restores the three-point corner, so the Alt drag below starts from the same points.
    doc->undo();

    drag({ 200, 100 }, { 170, 130 }, Qt::AltModifier);
    const std::vector<QPointF> curve = canvasPoints(polyline());
    // More than 8 points shows the corner was replaced by sampled curve points rather than one
    // point being moved.
    ASSERT_GT(curve.size(), 8u);
    EXPECT_LT(QLineF(curve.front(), kCorner.front()).length(), 1e-6) << "the ends stay";
    EXPECT_LT(QLineF(curve.back(), kCorner.back()).length(), 1e-6);
    EXPECT_TRUE(passesThrough(curve, { 170, 130 })) << "the curve goes where the point was dragged";
    // Every turn between neighbouring segments stays under 20 degrees, where the original corner
    // turns by 90.
    EXPECT_LT(sharpestTurn(curve, 0, curve.size() - 1), 20) << "a smooth bend, not a corner";
    ASSERT_EQ(doc->undoStack().undoCount(), 1);
    EXPECT_EQ(doc->undoStack().undoCaption(0), "Edit Points");
    doc->undo();
    ASSERT_EQ(polyline().points.size(), 3u);
    EXPECT_LT(QLineF(canvasPoints(polyline())[1], kCorner[1]).length(), 1e-6);

    // Alt and a click alone round the corner through the point itself.
    press(200, 100, Qt::AltModifier);
    // Press and release at the same spot make a zero-length Alt drag, which still replaces the
    // corner by a curve.
    release(200, 100, Qt::AltModifier);
    EXPECT_GT(polyline().points.size(), 8u);
    EXPECT_TRUE(passesThrough(canvasPoints(polyline()), kCorner[1]));
}

// curvePoint takes the points, the index to bend, the target position and whether the polyline is
// closed.
TEST(PolylineCurve, EndsOfAnOpenPolylineMoveAndAClosedOneWrapsAround) {
    const std::vector<QPointF> tri { { 0, 0 }, { 100, 0 }, { 50, 80 } };
    // Open: the first point has one neighbour, so it just moves.
    const auto open = ie::curvePoint(tri, 0, { -10, 5 }, false);
    EXPECT_EQ(open, (std::vector<QPointF> { { -10, 5 }, { 100, 0 }, { 50, 80 } }));
    // Closed: the first point bends between the last and the second.
    const auto closed = ie::curvePoint(tri, 0, { -10, 5 }, true);
    ASSERT_GT(closed.size(), tri.size());
    EXPECT_TRUE(passesThrough(closed, { -10, 5 }));
    // After the bend the untouched neighbours, points 1 and 2, end the list in their original
    // order.
    EXPECT_EQ(closed[closed.size() - 2], tri[1]);
    EXPECT_EQ(closed.back(), tri[2]);
    // Beyond the points: unchanged.
    EXPECT_EQ(ie::curvePoint(tri, 7, { 1, 1 }, true), tri);
}

} // namespace vst::test

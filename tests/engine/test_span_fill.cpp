#include "imaging/SpanFill.h"

#include <gtest/gtest.h>
#include <queue>
#include <random>
#include <string>
#include <vector>

using namespace ie;

namespace {

// A grid drawn as text: '.' passes the test, '#' does not, 'S' is the seed (passes).
struct Grid {
    int w = 0, h = 0, sx = -1, sy = -1;
    std::vector<std::uint8_t> open;
};

Grid parse(const std::vector<std::string>& rows) {
    Grid g;
    g.h = int(rows.size());
    g.w = int(rows[0].size());
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            if (c == 'S') g.sx = x, g.sy = y;
            g.open.push_back(c != '#');
        }
    return g;
}

// The plain breadth-first fill the span fill must agree with.
std::vector<std::uint8_t> reference(const Grid& g, int sx, int sy, Connectivity c) {
    std::vector<std::uint8_t> seen(g.open.size(), 0);
    if (!g.open[std::size_t(sy * g.w + sx)]) return seen;
    std::queue<std::pair<int, int>> q;
    q.push({ sx, sy });
    seen[std::size_t(sy * g.w + sx)] = 1;
    while (!q.empty()) {
        const auto [x, y] = q.front();
        q.pop();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (c == Connectivity::Four && dx != 0 && dy != 0))
                    continue;
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= g.w || ny >= g.h) continue;
                const std::size_t i = std::size_t(ny * g.w + nx);
                if (!g.open[i] || seen[i]) continue;
                seen[i] = 1;
                q.push({ nx, ny });
            }
    }
    return seen;
}

// Runs the span fill and checks it against the reference: the same pixels, the count, the
// bounds, and runs that cover every reached pixel exactly once.
void expectSameAsReference(const Grid& g, int sx, int sy, Connectivity c) {
    SCOPED_TRACE(::testing::Message()
        << "seed " << sx << "," << sy << " connectivity " << (c == Connectivity::Four ? 4 : 8));
    std::vector<std::uint8_t> mask(g.open.size(), 0), covered(g.open.size(), 0);
    std::vector<std::uint8_t*> rows(std::size_t(g.h));
    for (int y = 0; y < g.h; ++y)
        rows[std::size_t(y)] = mask.data() + std::size_t(y * g.w);
    const SpanFillResult got = spanFill(
        g.w, g.h, sx, sy, c, rows.data(), 7,
        [&](int y) { return [&g, y](int x) { return g.open[std::size_t(y * g.w + x)] != 0; }; },
        [&](int y, int l, int r) {
            ASSERT_LE(l, r);
            for (int x = l; x <= r; ++x)
                ++covered[std::size_t(y * g.w + x)];
        });
    const std::vector<std::uint8_t> want = reference(g, sx, sy, c);
    std::int64_t count = 0;
    int x0 = g.w, y0 = g.h, x1 = -1, y1 = -1;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const std::size_t i = std::size_t(y * g.w + x);
            ASSERT_EQ(mask[i], want[i] ? 7 : 0) << "at " << x << "," << y;
            ASSERT_EQ(covered[i], want[i]) << "at " << x << "," << y;
            if (!want[i]) continue;
            ++count;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    EXPECT_EQ(got.count, count);
    if (count) {
        EXPECT_EQ(got.bounds, (Rect { x0, y0, x1 - x0 + 1, y1 - y0 + 1 }));
    }
}

} // namespace

TEST(SpanFill, AgreesWithBreadthFirstFillOnTrickyShapes) {
    const std::vector<std::vector<std::string>> shapes = {
        // A spiral: the fill has to turn back on itself many times.
        { "...........", ".#########.", ".#.......#.", ".#.#####.#.", ".#.#...#.#.", ".#.#.S.#.#.",
            ".#.###.#.#.", ".#.....#.#.", ".#######.#.", ".........#.", "##########." },
        // A diagonal wall: closed for 4-connectivity, leaky for 8.
        { "S...#", "...#.", "..#..", ".#...", "#...." },
        // Combs opening up and down: runs found again from below after going round.
        { ".#.#.#.#.", ".#.#.#.#.", ".........", "#.#.#.#.#", "#.#.#S#.#", "#########",
            "........." },
        // The area touches all four edges and the corners.
        { "S..##..", ".#....#", "..#.#..", "#.....#", "...#..." },
        // A checkerboard: single pixels joined only diagonally.
        { "S#.#.#", "#.#.#.", ".#.#.#", "#.#.#." },
        // One row and one column.
        { "..S...#.." },
        { ".", "S", "#", "." },
    };
    for (const auto& rows : shapes) {
        const Grid g = parse(rows);
        for (Connectivity c : { Connectivity::Four, Connectivity::Eight })
            expectSameAsReference(g, g.sx, g.sy, c);
    }
}

TEST(SpanFill, AgreesWithBreadthFirstFillOnNoiseFromEverySeed) {
    std::mt19937 rng(20);
    for (int density : { 30, 45, 60 }) {
        Grid g;
        g.w = 23, g.h = 17;
        for (int i = 0; i < g.w * g.h; ++i)
            g.open.push_back(int(rng() % 100) >= density);
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                for (Connectivity c : { Connectivity::Four, Connectivity::Eight })
                    expectSameAsReference(g, x, y, c);
    }
}

TEST(SpanFill, NothingFromASeedThatIsOutsideBlockedOrMarked) {
    const Grid g = parse({ "S#", ".." });
    std::vector<std::uint8_t> mask(4, 0);
    std::uint8_t* rows[] = { mask.data(), mask.data() + 2 };
    const auto test
        = [&](int y) { return [&g, y](int x) { return g.open[std::size_t(y * 2 + x)] != 0; }; };
    const auto none = [](int, int, int) {};
    EXPECT_EQ(spanFill(2, 2, 1, 0, Connectivity::Four, rows, 1, test, none).count, 0);
    EXPECT_EQ(spanFill(2, 2, -1, 0, Connectivity::Four, rows, 1, test, none).count, 0);
    EXPECT_EQ(spanFill(2, 2, 0, 2, Connectivity::Four, rows, 1, test, none).count, 0);
    EXPECT_EQ(mask, std::vector<std::uint8_t>(4, 0));
    mask[2] = 1; // already marked pixels are walls too
    EXPECT_EQ(spanFill(2, 2, 0, 0, Connectivity::Four, rows, 1, test, none).count, 1);
    EXPECT_EQ(spanFill(2, 2, 0, 0, Connectivity::Four, rows, 1, test, none).count, 0);
}

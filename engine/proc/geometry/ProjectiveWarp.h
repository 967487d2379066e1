// Projective warps: a four-corner area straightened into a rectangle (perspective correction and
// perspective crop), and a rectangle bent through a grid of moved points (mesh warp).
#pragma once

#include "imaging/Bitmap.h"
#include "proc/geometry/Rotate.h"

#include <array>
#include <optional>
#include <vector>

namespace ie::proc {

/// A point in pixel coordinates (0.5 is the middle of the first pixel).
struct PointD {
    double x = 0, y = 0;
    friend bool operator==(const PointD&, const PointD&) = default;
};

/// A 3 x 3 projective matrix, row-major.
using Homography = std::array<double, 9>;

/// The homography taking `from[i]` to `to[i]` for the four points; throws when three of them
/// lie on one line.
Homography homography(const std::array<PointD, 4>& from, const std::array<PointD, 4>& to);

/// A `width` x `height` image whose pixel (x, y) shows `src` at `toSource` applied to its
/// centre. Samples outside `src` get `background` (none: transparent, and the result has alpha).
Bitmap warpPerspective(const Bitmap& src, const Homography& toSource, int width, int height,
    Interpolation interpolation = Interpolation::Bilinear,
    std::optional<Rgba> background = std::nullopt);

/// The area of `src` inside `corners` (top-left, top-right, bottom-right, bottom-left) as an
/// upright rectangle as wide as its average top and bottom sides and as high as its average
/// left and right sides.
Bitmap straightenQuad(const Bitmap& src, const std::array<PointD, 4>& corners,
    Interpolation interpolation = Interpolation::Bicubic);

/// `src` with the rectangle `area` bent so that the grid of `columns` x `rows` points spread
/// evenly over it (row by row, corners included) moves to `moved`; the rest of the image stays.
/// Throws when `moved` does not hold columns x rows points.
Bitmap meshWarp(const Bitmap& src, const Rect& area, int columns, int rows,
    const std::vector<PointD>& moved, Interpolation interpolation = Interpolation::Bilinear);

} // namespace ie::proc

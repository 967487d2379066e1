// The crop and horizon tools' arithmetic and their commands on a whole variant: the crop frame
// for an aspect ratio, rectangle and perspective crops, and the straightening rotation.
#pragma once

#include "imaging/Bitmap.h"
#include "proc/geometry/ProjectiveWarp.h"

#include <QString>
#include <array>
#include <optional>

namespace ie {
class Document;
}

namespace vst::tools {

/// The aspect list's entries in list order.
enum class CropAspect { Free, Custom, Original, R1x1, R4x3, R3x2, R16x9, R3x4, R2x3, R9x16 };
inline constexpr int kCropAspectCount = 10;

/// The two numbers an aspect entry writes into the edits; none for Free and Custom.
std::optional<std::pair<int, int>> aspectNumbers(
    CropAspect aspect, int layerWidth, int layerHeight);

/// A frame as its inclusive corner pixels (x0, y0, x1, y1).
struct CropFrame {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const CropFrame&, const CropFrame&) = default;
};

/// The largest frame of ratio w : h centred in a bw x bh bitmap (the whole bitmap when w x h is
/// its size).
CropFrame fitCropFrame(int bw, int bh, int w, int h);

/// The rotation (degrees, anticlockwise) that levels a line measured at `measured` degrees;
/// `vertical` for a line that should be plumb.
double horizonRotation(double measured, bool vertical);

/// Crops the whole variant to `area` (canvas pixels): the background is cut, the other layers
/// keep their place on the picture. One undo step `caption`; throws when nothing remains.
void cropVariant(ie::Document& doc, const ie::Rect& area, const QString& caption);

/// Straightens the background's area inside `corners` (top-left, top-right, bottom-right,
/// bottom-left, canvas pixels) into an upright picture. One undo step `caption`.
void perspectiveCropVariant(
    ie::Document& doc, const std::array<ie::proc::PointD, 4>& corners, const QString& caption);

/// Turns the whole variant by `degrees` anticlockwise: cropped to the largest inner rectangle
/// (`autoCrop`), or on a canvas that holds it all, the corners `fill`ed or clear. The other
/// layers turn with the picture. One undo step `caption`.
void rotateVariant(ie::Document& doc, double degrees, bool autoCrop, std::optional<ie::Rgba> fill,
    const QString& caption);

/// The area of the current layer's bitmap inside `corners`, warped by `moved` (a grid of
/// columns x rows points spread over the bitmap, corners included). One undo step `caption`.
void warpCurrentLayer(ie::Document& doc, const ie::Rect& area, int columns, int rows,
    const std::vector<ie::proc::PointD>& moved, const QString& caption);

} // namespace vst::tools

/*
 * Computes the crop frame for an aspect ratio and the angle that levels a measured line, and
 * applies whole-variant crops, perspective straightening and rotations to the document's
 * background image layer. Each variant command builds the new bitmap from the background first. It
 * then opens one UndoTransaction and hands the bitmap to setBackground, which resets the box to
 * the bitmap's size at (0, 0) and resyncs the selection to the canvas. Next it shifts or turns
 * every layer above index 0 so it keeps its place on the picture, and commits. warpCurrentLayer
 * changes only the current layer's pixels.
 */
#include "tools/geometry/CropCommands.h"

#include "document/Document.h"
#include "imaging/Error.h"
#include "layers/ImageLayer.h"
#include "proc/geometry/Crop.h"
#include "proc/geometry/Rotate.h"

#include <cmath>
#include <numbers>

namespace vst::tools {

namespace {

// Throws ie::Error rather than returning null, so a command that calls it before opening its
// transaction stops with no step recorded.
ie::ImageLayer& backgroundImage(ie::Document& doc) {
    auto* image = dynamic_cast<ie::ImageLayer*>(&doc.layers().background());
    if (!image) throw ie::Error("The background is not an image layer.");
    return *image;
}

void setBackground(ie::Document& doc, ie::Bitmap bitmap) {
    ie::ImageLayer& bg = backgroundImage(doc);
    bg.bitmap = std::move(bitmap);
    bg.width = bg.bitmap.width();
    bg.height = bg.bitmap.height();
    bg.x = bg.y = 0;
    doc.syncSelectionToCanvas();
}

} // namespace

// Original gives the layer's own size unreduced: 1200 x 800 yields (1200, 800), not (3, 2).
std::optional<std::pair<int, int>> aspectNumbers(
    CropAspect aspect, int layerWidth, int layerHeight) {
    switch (aspect) {
    case CropAspect::Free:
    case CropAspect::Custom:
        return std::nullopt;
    case CropAspect::Original:
        return std::pair { layerWidth, layerHeight };
    case CropAspect::R1x1:
        return std::pair { 1, 1 };
    case CropAspect::R4x3:
        return std::pair { 4, 3 };
    case CropAspect::R3x2:
        return std::pair { 3, 2 };
    case CropAspect::R16x9:
        return std::pair { 16, 9 };
    case CropAspect::R3x4:
        return std::pair { 3, 4 };
    case CropAspect::R2x3:
        return std::pair { 2, 3 };
    case CropAspect::R9x16:
        return std::pair { 9, 16 };
    }
    // Reached only for a value outside the enumerators.
    return std::nullopt;
}

// A ratio narrower than the bitmap keeps the full height and centres the width; otherwise it keeps
// the full width. Example bw=1000, bh=500, 1:1: r=1 < 2, x0 = trunc(500 - 250) = 250, frame (250,
// 0, 750, 499).
CropFrame fitCropFrame(int bw, int bh, int w, int h) {
    // An exact size match returns the whole bitmap directly, with no floating-point rounding.
    if (w == bw && h == bh) return { 0, 0, bw - 1, bh - 1 };
    const double r = double(w) / h;
    if (r < double(bw) / bh) {
        const int x0 = int(std::trunc(bw / 2.0 - bh * r / 2));
        return { x0, 0, x0 + int(std::trunc(bh * r)), bh - 1 };
    }
    // Example bw=1600, bh=1200, 16:9: r≈1.778 is not below 1.333, so y0 = trunc(600 - 450) = 150
    // and y1 = 150 + 900 = 1050.
    const int y0 = int(std::trunc(bh / 2.0 - bw / r / 2));
    return { 0, y0, bw - 1, y0 + int(std::trunc(bw / r)) };
}

// Folds the angle into a small tilt, then negates it. Measured 185 gives 5, returning -5. Measured
// 300 gives -60, returning 60. With vertical, 92 first becomes 2, returning -2.
double horizonRotation(double measured, bool vertical) {
    double x = measured;
    if (vertical) x -= 90;
    if (x >= 270)
        x -= 360;
    else if (x >= 90)
        x -= 180;
    return -x;
}

void cropVariant(ie::Document& doc, const ie::Rect& area, const QString& caption) {
    ie::Bitmap cropped = ie::proc::cropTo(backgroundImage(doc).bitmap, area);
    // Computed from the old bitmap before setBackground replaces it; the layers shift by the
    // clipped origin, not the requested one.
    const ie::Rect kept = area.intersected(backgroundImage(doc).bitmap.rect());
    // Opened only after the pixel work, so a throw from cropping leaves no undo step behind.
    ie::UndoTransaction step(doc, caption);
    setBackground(doc, std::move(cropped));
    // Index 0 is the background, already placed by setBackground; only the layers above it move.
    for (int i = 1; i < doc.layers().count(); ++i) {
        doc.layers().layer(i).x -= kept.x;
        doc.layers().layer(i).y -= kept.y;
    }
    step.commit();
}

void perspectiveCropVariant(
    ie::Document& doc, const std::array<ie::proc::PointD, 4>& corners, const QString& caption) {
    ie::Bitmap straight = ie::proc::straightenQuad(backgroundImage(doc).bitmap, corners);
    // The corners' bounding-box top-left becomes the new origin. Corners with x 40, 210, 200 and
    // 30 give left = 30.
    double left = corners[0].x, top = corners[0].y;
    for (const ie::proc::PointD& p : corners) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
    }
    ie::UndoTransaction step(doc, caption);
    setBackground(doc, std::move(straight));
    for (int i = 1; i < doc.layers().count(); ++i) {
        doc.layers().layer(i).x -= left;
        doc.layers().layer(i).y -= top;
    }
    step.commit();
}

void rotateVariant(ie::Document& doc, double degrees, bool autoCrop, std::optional<ie::Rgba> fill,
    const QString& caption) {
    const ie::Bitmap& old = backgroundImage(doc).bitmap;
    // Read before setBackground, because `old` refers to the background bitmap that is about to be
    // replaced.
    const double cx = old.width() / 2.0, cy = old.height() / 2.0;
    ie::Bitmap turned;
    if (autoCrop) {
        turned = ie::proc::rotateAndCrop(old, degrees);
    } else {
        ie::proc::RotateOptions o;
        o.background = fill;
        turned = ie::proc::rotate(old, degrees, o);
    }
    ie::UndoTransaction step(doc, caption);
    // Converts degrees to radians for cos and sin.
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double ncx = turned.width() / 2.0, ncy = turned.height() / 2.0;
    setBackground(doc, std::move(turned));
    for (int i = 1; i < doc.layers().count(); ++i) {
        ie::Layer& l = doc.layers().layer(i);
        // Anticlockwise on screen, where y grows downwards.
        const double dx = l.x + l.width / 2 - cx, dy = l.y + l.height / 2 - cy;
        // Rotates each layer's centre offset about the old centre and re-anchors it at the new
        // bitmap's centre. At 90 degrees (c=0, s=1), an offset of (100, 0) becomes (0, -100),
        // straight above the centre.
        l.x = ncx + dx * c + dy * s - l.width / 2;
        l.y = ncy - dx * s + dy * c - l.height / 2;
        // The layer's own content turns by the same angle as its position.
        l.rotation += degrees;
    }
    step.commit();
}

void warpCurrentLayer(ie::Document& doc, const ie::Rect& area, int columns, int rows,
    const std::vector<ie::proc::PointD>& moved, const QString& caption) {
    // A null current layer also fails the cast and throws.
    auto* image = dynamic_cast<ie::ImageLayer*>(doc.layers().current());
    if (!image) throw ie::Error("Warping needs an image layer.");
    ie::Bitmap warped = ie::proc::meshWarp(image->bitmap, area, columns, rows, moved);
    ie::UndoTransaction step(doc, caption);
    // Only the pixels are replaced; the layer's position and box stay as they were.
    image->bitmap = std::move(warped);
    step.commit();
}

} // namespace vst::tools

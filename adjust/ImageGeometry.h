// The Image menu's geometry and mode commands on a whole variant: image size, canvas size, flips,
// right-angle turns and pixel modes, each carrying every layer along with the background.
#pragma once

#include "imaging/Bitmap.h"
#include "imaging/PixelFormat.h"
#include "imaging/Resample.h"
#include "proc/geometry/Canvas.h"
#include "proc/geometry/Flip.h"

#include <QString>
#include <optional>

namespace ie {
class Document;
class ImageLayer;
class Layer;
} // namespace ie

namespace vst::adjust {

/// A width after scaling by `factor`, rounded; a width above 0 never rounds down to 0.
int scaledWidth(int width, double factor);

/// Bakes an image layer's display size and rotation into its pixels (the box keeps its centre).
void bakeImageLayerGeometry(ie::ImageLayer& layer);

/// Scales a layer's box and position by (sx, sy) and its line, border and font sizes by sx.
void scaleLayer(ie::Layer& layer, double sx, double sy);

/// The background resampled to `width` x `height` with `filter` and every other layer scaled
/// with it; the resolution becomes `dpi` (both directions) when above 0. One undo step
/// `caption` for the whole variant; throws (document untouched) for a size the engine refuses.
void resizeImage(ie::Document& doc, int width, int height, ie::ResampleFilter filter, int dpi,
    const QString& caption);
/// The same with the background already resampled (on a worker thread, say) to `resized`.
void resizeImage(ie::Document& doc, ie::Bitmap resized, int dpi, const QString& caption);

/// Margins cut from each side of the background (negative ones add canvas, filled with `fill`
/// or left clear); the other layers move with the picture. One undo step `caption`.
void resizeCanvas(ie::Document& doc, const ie::proc::Margins& cut, std::optional<ie::Rgba> fill,
    const QString& caption);

/// Mirrors every layer's pixels and position. The layers must be image layers (rasterize
/// first). One undo step `caption`.
void flipImage(ie::Document& doc, ie::proc::FlipDirection direction, const QString& caption);

/// Turns the whole variant a quarter turn clockwise (`clockwise`) or anticlockwise, every layer
/// turned and placed where the picture takes it. One undo step `caption`.
void rotateImage90(ie::Document& doc, bool clockwise, const QString& caption);

/// Converts every image layer that is not a mask to `format`. One undo step `caption`.
void changeImageMode(ie::Document& doc, ie::PixelFormat format, const QString& caption);

} // namespace vst::adjust

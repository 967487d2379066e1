// Where a picture goes on the printed page: fitted or at its own size times a scale, centred or
// at the top-left margin corner.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace vst::dialogs {

struct PrintOptions {
    bool fitToPage = true; ///< as large as the margins allow, proportions kept
    bool centre = true; ///< centred between the margins; else at their top-left corner
    double scalePercent = 100; ///< without fitting: of the picture's size at its resolution
    double marginMm = 10; ///< on every side
    bool landscape = false;
};

/// The rectangle, in device pixels of a page `paper` device pixels large printed at `deviceDpi`,
/// that a `picture` of `pictureDpi` takes. Margins larger than half the page leave no room: the
/// rectangle is then empty.
QRectF printedPictureRect(
    QSizeF paper, double deviceDpi, QSize picture, double pictureDpi, const PrintOptions& options);

} // namespace vst::dialogs

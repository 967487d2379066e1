/*
 * Margins go from millimetres to device pixels; the picture is then fitted or scaled from its own
 * resolution, and centred or put at the margin corner.
 */
#include "dialogs/PrintLayout.h"

#include <algorithm>

namespace vst::dialogs {

namespace {

constexpr double kMmPerInch = 25.4;

} // namespace

QRectF printedPictureRect(
    QSizeF paper, double deviceDpi, QSize picture, double pictureDpi, const PrintOptions& options) {
    const double margin = std::max(0.0, options.marginMm) / kMmPerInch * deviceDpi;
    const QRectF area(margin, margin, paper.width() - 2 * margin, paper.height() - 2 * margin);
    if (area.width() <= 0 || area.height() <= 0 || picture.isEmpty()) return {};
    QSizeF size;
    if (options.fitToPage) {
        size = QSizeF(picture).scaled(area.size(), Qt::KeepAspectRatio);
    } else {
        const double dpi = pictureDpi > 0 ? pictureDpi : 72;
        // Example: a 300 dpi picture at 100 % on a 600 dpi device gets factor 2, so 1000 x 500
        // becomes 2000 x 1000; scales under 1 % count as 1 %.
        const double factor = deviceDpi / dpi * std::max(1.0, options.scalePercent) / 100.0;
        size = QSizeF(picture.width() * factor, picture.height() * factor);
    }
    const QPointF topLeft = options.centre
        ? area.center() - QPointF(size.width() / 2, size.height() / 2)
        : area.topLeft();
    return QRectF(topLeft, size);
}

} // namespace vst::dialogs

/*
 * Places the picture with printedPictureRect and draws it scaled into that rectangle. The printer
 * overload measures the whole paper in device pixels and hands that size to the painter overload.
 */
#include "dialogs/ui/PrintedPage.h"

#include <QPainter>
#include <QPrinter>

namespace vst::dialogs {

void paintPrintedPage(QPainter& painter, QSizeF paper, double deviceDpi, const QImage& picture,
    double pictureDpi, const PrintOptions& options) {
    const QRectF target = printedPictureRect(paper, deviceDpi, picture.size(), pictureDpi, options);
    // An empty rectangle means nothing fits, so nothing is drawn.
    if (target.isEmpty()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

void paintPrintedPage(
    QPrinter& printer, const QImage& picture, double pictureDpi, const PrintOptions& options) {
    // Full-page mode puts the painter's origin at the paper's corner, matching the paperRect size
    // passed on; margins come from the options instead.
    printer.setFullPage(true);
    QPainter painter(&printer);
    paintPrintedPage(painter, printer.paperRect(QPrinter::DevicePixel).size(), printer.resolution(),
        picture, pictureDpi, options);
}

} // namespace vst::dialogs

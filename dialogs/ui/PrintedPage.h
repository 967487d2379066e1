// Drawing the active variant's picture on a printer page as the print options place it; the
// preview and the printout draw through the same function.
#pragma once

#include "dialogs/PrintLayout.h"

#include <QImage>

class QPainter;
class QPrinter;

namespace vst::dialogs {

/// Draws `picture` (of `pictureDpi`) on a page of `paper` device pixels at `deviceDpi`, the
/// painter's origin being the paper's top-left corner.
void paintPrintedPage(QPainter& painter, QSizeF paper, double deviceDpi, const QImage& picture,
    double pictureDpi, const PrintOptions& options);

/// The same on `printer`'s current page (its whole paper, margins ours).
void paintPrintedPage(
    QPrinter& printer, const QImage& picture, double pictureDpi, const PrintOptions& options);

} // namespace vst::dialogs

// Images on the system clipboard: what we copy other programs can paste, and images copied in
// other programs (pixels in any image format Qt reads, or an image file) paste here.
#pragma once

#include "imaging/Bitmap.h"

#include <QPoint>
#include <optional>

class QMimeData;

namespace vst::tools {

/// Puts `pixels` on the clipboard as an image (offered in the usual image formats) with the
/// canvas position it was copied from.
void putImageOnClipboard(const ie::Bitmap& pixels, QPoint origin);

/// True when `mime` holds something pasteable as an image.
bool clipboardHoldsImage(const QMimeData* mime);

/// The image on the clipboard and, when it came from this program, where it was copied from.
struct ClipboardImage {
    ie::Bitmap pixels; ///< null when the clipboard holds no readable image
    std::optional<QPoint> origin;
};
ClipboardImage imageFromClipboard();

} // namespace vst::tools

// The pattern overlay of the effects dialog: the list of pattern files, the scaled tile and the
// tiled fill of the selected layers.
#pragma once

#include "imaging/Bitmap.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ie {
class Document;
}

namespace vst::tools {

/// The names (without extension) of the ".jpg" files in `folder`; subfolders are skipped.
QStringList patternNames(const QString& folder);

/// The file of pattern `name` in `folder`.
QString patternFile(const QString& folder, const QString& name);

/// `pattern` scaled by `scalePercent` / 100 (sides truncated) over white, opaque. Empty when a
/// side would be less than one pixel: such a tile cannot be laid.
std::optional<ie::Bitmap> patternTile(const ie::Bitmap& pattern, int scalePercent);

/// Rasterizes the selected non-image layers, then replaces the colour of every pixel of each
/// selected layer (the background included) by `tile` repeated from the layer bitmap's top-left
/// corner; alpha is kept. Returns how many layers were filled.
int fillWithPattern(ie::Document& doc, const ie::Bitmap& tile);

} // namespace vst::tools

// Open and Place: image files and projects added as layers on top of a variant's layers.
#pragma once

#include "layers/LayerStack.h"

#include <QString>
#include <QStringList>

namespace vst::project {

/// Adds each file on top of `layers`, in order: an image file as one image layer in the
/// background's pixel format (its alpha plane kept), a ".vstl" project as the layers of its
/// main variant. Afterwards no layer is selected. A file that can't be read adds nothing and
/// the others still come in; returns the files that failed.
QStringList placeFiles(ie::LayerStack& layers, const QStringList& files);

} // namespace vst::project

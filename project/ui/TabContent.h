// What an editor tab opens: the documents of a project file's variants, one page of an image
// file, or a new blank image.
#pragma once

#include "io/RawParams.h"
#include "project/Variant.h"

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

namespace vst::project {

/// True for names ending in ".vstl" in any letter case.
bool isProjectFileName(const QString& name);
/// True for the camera RAW extensions the RAW import dialog handles.
bool isRawFileName(const QString& name);

/// Reads `name`: every variant of a project file with its names and parameters, or page
/// `pageIndex` of an image file with its metadata and resolution (as an unnamed variant); camera
/// RAW files are decoded with `raw`. Throws ie::Error.
std::vector<Variant> loadTabContent(
    const QString& name, int pageIndex, const ie::io::RawParams& raw = {});

/// A blank background: 0 transparent, 1 white, 2 `custom`, at `dpi` in both directions.
std::unique_ptr<ie::Document> newBlankDocument(
    int width, int height, int bodyType, const QColor& custom, int dpi);

} // namespace vst::project

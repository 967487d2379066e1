// The General page of the image information dialog: facts about a variant's file and image.
#pragma once

#include "document/Document.h"

#include <QString>
#include <vector>

namespace vst::dialogs {

/// A file size in KB and up, never in bytes: 500 bytes is "0.49 KB", 1,048,576 bytes "1024 KB"
/// (two decimals at most, trailing zeros dropped, the locale's separator).
QString fileSizeText(qint64 bytes);

/// One row: the label (untranslated, as shown) and the value.
struct InfoRow {
    QString label;
    QString value;
};

/// The General rows of `doc` loaded from `fileName`, in the dialog's order. The file rows stay
/// empty when the file can't be read (a new image, a file deleted meanwhile). The unique-colour
/// count is left empty: it takes a while on large images and is filled in afterwards.
std::vector<InfoRow> generalInfoRows(const QString& fileName, const ie::Document& doc);

/// The index of "Number of Unique Colors:" among the rows.
inline constexpr int kUniqueColorsRow = 10;

/// The number of distinct colours of the variant's merged image, as the row shows it.
QString uniqueColorsText(const ie::Bitmap& merged);

} // namespace vst::dialogs

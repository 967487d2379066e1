// The EXIF tags the image information dialog lists, read as text and written back from text.
#pragma once

#include "io/Metadata.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ie::io {

/// How a listed tag's value is shown and read back.
enum class ExifFieldKind {
    Text, ///< ASCII-typed text, written as UTF-8 (as current readers expect)
    DateTime, ///< "YYYY:MM:DD HH:MM:SS"
    Version, ///< four ASCII digits ("0231")
    Integer, ///< a short or long, or a rational shown and written as a whole number
    Real, ///< a rational shown in the shortest decimal form
    ExposureTime, ///< a rational shown as seconds, "1/250 sec"
    IntegerList, ///< several integers joined by ", "
    Coordinate, ///< GPS degrees, minutes, seconds and the reference letter
    WideText, ///< the Windows XP tags: UCS-2 text
    SubjectX, ///< first / second integer of SubjectLocation
    SubjectY,
};

/// One row of the EXIF table.
struct ExifField {
    const char* label; ///< as the dialog shows it (not translated)
    const char* key; ///< exiv2 key
    ExifFieldKind kind;
    bool editable;
};

/// The 61 rows, in the dialog's order.
const std::vector<ExifField>& exifFields();

/// True when `meta` holds a readable EXIF block with at least one tag.
bool hasExifData(const Metadata& meta);

/// The value of every row as UTF-8 text (empty where the tag is absent); all empty when there is
/// no readable EXIF block.
std::vector<std::string> readExifFields(const Metadata& meta);

/// A row the write refused, with the reason (English; callers translate).
struct ExifRefusal {
    int row;
    std::string reason;
};

/// Writes edited rows (row index, text) into the EXIF block, creating one when there is none.
/// Empty text removes the tag. A value that does not fit its row (no number where one is
/// expected, a malformed date, characters the tag can't hold) leaves that tag as it was and is
/// returned with the reason; the other rows are written.
std::vector<ExifRefusal> writeExifFields(
    Metadata& meta, const std::vector<std::pair<int, std::string>>& edits);

/// An exposure time as the dialog shows it: "1/6400 sec" below a second when it is (nearly) the
/// inverse of a whole number, the reduced fraction otherwise, "2.5 sec" from a second up.
std::string exposureTimeText(std::uint32_t numerator, std::uint32_t denominator);

/// The shortest decimal text of `v` ("72", "2.8", "0.004").
std::string shortestDecimal(double v);

} // namespace ie::io

// Text hidden in the pixels of a variant's background layer: its byte form and the undoable
// write, the read and the room there is.
#pragma once

#include "document/Document.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vst::dialogs {

/// The lines, each followed by CR LF, as UTF-8 without a byte-order mark.
std::vector<std::uint8_t> encodeHiddenText(const QStringList& lines);

/// The lines of hidden bytes: a byte-order mark (UTF-8, UTF-16) decides the encoding, else UTF-8,
/// else (bytes that are no UTF-8, from older writers) Latin-1.
QStringList decodeHiddenText(const std::vector<std::uint8_t>& bytes);

/// Bytes of hidden text the background layer holds; 0 when it can hold none.
std::int64_t hiddenTextSpace(const ie::Document& doc);

/// Hides `lines` in the background layer as one undo step named `caption` (the variant becomes
/// modified). Throws ie::Error, changing nothing, when the text does not fit or the layer can't
/// hold hidden data.
void writeHiddenText(ie::Document& doc, const QStringList& lines, const QString& caption);

/// The hidden lines; nothing when the background layer holds no hidden text.
std::optional<QStringList> readHiddenText(const ie::Document& doc);

} // namespace vst::dialogs

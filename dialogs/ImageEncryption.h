// Password encryption of a variant's background layer as undoable steps.
#pragma once

#include "document/Document.h"

#include <QString>

namespace vst::dialogs {

/// Encrypts the background layer with a key derived from the UTF-8 `password` (as typed, not
/// trimmed), as one undo step named `caption`. Throws ie::Error, changing nothing, for a blank
/// password, an image already encrypted or one that can't be.
void encryptImage(ie::Document& doc, const QString& password, const QString& caption);

/// Restores an image encrypted with `password` as one undo step. A wrong password, or an image
/// that is not encrypted, throws ie::Error and changes nothing.
void decryptImage(ie::Document& doc, const QString& password, const QString& caption);

/// True when the background layer carries an encryption record.
bool isImageEncrypted(const ie::Document& doc);

} // namespace vst::dialogs

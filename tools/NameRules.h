// The rule names typed for categories and samples follow: they become file and folder names.
#pragma once

#include <QString>

namespace vst::tools {

/// True when `name` holds any of < > : " / \ | ? * (the characters the warning lists).
bool ContainsInvalidNameChars(const QString& name);

/// True when `name` may name a file or folder directly inside another one: no invalid
/// character, not "." or "..", not empty.
bool isPlainEntryName(const QString& name);

} // namespace vst::tools

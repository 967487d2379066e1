// The formats the folder-and-format dialog offers, and what its list entries stand for.
#pragma once

#include <QString>
#include <QStringList>

namespace vst::project {

/// The image formats an export can write, in list order ("JPG - JPG/JPEG Format(*.jpg)" ...).
const QStringList& imageFormatEntries();

/// The one project format entry: ".VSTL - Vistrelune".
QString projectFormatEntry();

/// The extension a list entry stands for: the text between the first "*" and the next ")",
/// lower-cased ("(*.jpg)" gives ".jpg"); empty when the entry holds no such pair.
QString formatEntryExtension(const QString& entry);

/// True for the extensions whose writer takes options a parameters dialog edits.
bool formatHasParameters(const QString& extension);

/// The index of the entry for `extension` in imageFormatEntries(), -1 when none.
int imageFormatIndex(const QString& extension);

} // namespace vst::project

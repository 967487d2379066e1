// The options each export format's parameters dialog edits, as a table per format, so one
// dialog shows any format and the table reads and writes the engine's format parameters.
#pragma once

#include "io/FormatParams.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vst::project {

/// One option of a format: a whole number in a range, a check box, a choice, or a note.
struct FormatParamField {
    enum class Kind { Number, Check, Choice, Note };
    Kind kind = Kind::Number;
    QString label; ///< English; translated when shown
    int minimum = 0; ///< Number only
    int maximum = 0;
    QStringList choices; ///< Choice only: the items (English), their index is the value
    std::function<int(const ie::io::FormatParams&)> get; ///< empty for a note
    std::function<void(ie::io::FormatParams&, int)> set;
};

/// The options of the format with `extension` (".jpg" ...); empty for a format without any.
std::vector<FormatParamField> formatParamFields(const QString& extension);

/// The dialog title of the format: "JPEG", "TIFF" ...; empty for a format without options.
QString formatParamTitle(const QString& extension);

} // namespace vst::project

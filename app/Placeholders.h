// Filling the "%s" placeholders of a translated text in order.
#pragma once

#include <QString>
#include <QStringList>

namespace vst::app {

/// Puts each of `values` into the next "%s" of `format`, never into a value already put in;
/// values beyond the placeholders are dropped, placeholders beyond the values stay.
QString fillPlaceholders(QString format, const QStringList& values);

} // namespace vst::app

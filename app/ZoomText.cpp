/*
 * Parses the zoom box text: trimmed, one trailing "%" dropped, then only a positive whole number
 * is accepted.
 */
#include "app/ZoomText.h"

namespace vst::app {

std::optional<int> zoomPercentFromText(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty() || t == "%") return std::nullopt;
    if (t.endsWith('%')) t.chop(1);
    bool ok = false;
    const int percent = t.toInt(&ok);
    if (!ok || percent <= 0) return std::nullopt;
    return percent;
}

} // namespace vst::app

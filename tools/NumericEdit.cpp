/*
 * Sorts an edit's text into a value to apply, a bound to correct it to, or neither.
 */
#include "tools/NumericEdit.h"

namespace vst::tools {

NumericCheck ValueIsValid(const QString& text, int RangeStart, int RangeEnd) {
    NumericCheck check;
    // A lone "-" is a negative number still being typed, so it is refused without a hint.
    if (text.isEmpty() || text == "-") return check;
    bool ok = false;
    // Reading as 64-bit keeps values beyond int range classed as out of range: "99999999999" with
    // an upper bound of 100 gives the hint "100".
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) return check;
    if (v < RangeStart) {
        check.hint = QString::number(RangeStart);
        return check;
    }
    if (v > RangeEnd) {
        check.hint = QString::number(RangeEnd);
        return check;
    }
    check.value = int(v);
    return check;
}

} // namespace vst::tools

#include "dialogs/NaturalOrder.h"

namespace vst::dialogs {

namespace {

/// The run of digits or of other characters starting at `at`.
QStringView runAt(const QString& s, qsizetype at) {
    const bool digits = s[at].isDigit();
    qsizetype end = at;
    while (end < s.size() && s[end].isDigit() == digits)
        ++end;
    return QStringView(s).mid(at, end - at);
}

/// Digit runs by value: leading zeros dropped, then the longer is larger, then digit by digit.
int compareNumbers(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

/// `a` against `b` run by run: digit runs by value, other runs ignoring case.
int compareRuns(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringView x = runAt(a, i), y = runAt(b, j);
        const bool numbers = x.front().isDigit() && y.front().isDigit();
        const int c = numbers ? compareNumbers(x, y) : x.compare(y, Qt::CaseInsensitive);
        if (c != 0) return c;
        i += x.size();
        j += y.size();
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    return 0;
}

/// The name before its extension's dot; a leading dot is part of the name.
QString baseName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

int NaturalOrder::compare(const QString& a, const QString& b) const {
    // Base names first, so "photo.jpg" comes before "photo2.jpg" as in a file manager.
    const QString baseA = baseName(a), baseB = baseName(b);
    if (const int c = compareRuns(baseA, baseB); c != 0) return c;
    if (const int c = compareRuns(a.mid(baseA.size()), b.mid(baseB.size())); c != 0) return c;
    // Names equal but for case or leading zeros keep a stable, repeatable order.
    return QString::compare(a, b);
}

} // namespace vst::dialogs

// Natural ordering of file names: digit runs compare by value, letters ignore case.
#pragma once

#include <QString>

namespace vst::dialogs {

/// "IMG_2" before "IMG_10", "a.jpg" beside "A.jpg". The same in every locale (the C locale
/// included, where the system collator ignores digit runs).
class NaturalOrder {
public:
    /// Negative, zero or positive as `a` sorts before, with or after `b`.
    int compare(const QString& a, const QString& b) const;
    bool operator()(const QString& a, const QString& b) const { return compare(a, b) < 0; }
};

} // namespace vst::dialogs

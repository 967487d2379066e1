/*
 * Converts the resize dialog's width, height and DPI boxes between percent, pixels, inches,
 * centimetres and millimetres, and derives the whole-pixel size they stand for. Lengths convert
 * through inches: a value is divided by its unit's count per inch and multiplied by the target's,
 * with pixels counting DPI per inch. ResizeModel holds the original pixel size and resolution plus
 * the unit on show, and every method reads `unit`, so switchUnit must run before pixelSize or the
 * linked-size calls see the new unit. Box text is parsed with the C locale, so a decimal point is
 * always '.', and shown as whole numbers for pixels and at most two decimals otherwise.
 */
#include "adjust/ResizeUnits.h"

#include "imaging/Error.h"
#include "imaging/Plane.h"

#include <QLocale>
#include <cmath>
#include <utility>

namespace vst::adjust {

namespace {

// Units per inch; pixels per inch is the resolution.
double perInch(SizeUnit unit, double dpi) {
    // Percent has no fixed ratio to an inch, so it leaves the switch and throws; convertLength
    // reaches this only when percent meets a different unit.
    switch (unit) {
    case SizeUnit::Pixels:
        return dpi;
    case SizeUnit::Inches:
        return 1;
    case SizeUnit::Centimetres:
        return 2.54;
    case SizeUnit::Millimetres:
        return 25.4;
    case SizeUnit::Percent:
        break;
    }
    throw ie::Error("Per cent is not a length.");
}

QString wholeNumber(double v) {
    return QString::number(std::nearbyint(v), 'f', 0);
}

QString shown(double v, SizeUnit unit) {
    return unit == SizeUnit::Pixels ? wholeNumber(v) : twoDecimals(v);
}

std::optional<int> wholePositive(double v) {
    const double r = std::nearbyint(v);
    // Accepts a value only within 1e-9 of a whole number, so 10.5 fails while 10.0000000001
    // passes, and only from 1 up to ie::Plane::kMaxSide.
    if (std::abs(v - r) > 1e-9 || r < 1 || r > ie::Plane::kMaxSide) return std::nullopt;
    return int(r);
}

} // namespace

bool isLengthUnit(SizeUnit unit) {
    return unit == SizeUnit::Inches || unit == SizeUnit::Centimetres
        || unit == SizeUnit::Millimetres;
}

// Worked example: 300 px at 150 DPI to centimetres is 300 / 150 * 2.54 = 5.08. Equal units return
// at once, so pixels to pixels works even with DPI 0.
double convertLength(double value, SizeUnit from, SizeUnit to, double dpi) {
    if (from == to) return value;
    if ((from == SizeUnit::Pixels || to == SizeUnit::Pixels) && from != to && !(dpi > 0))
        throw ie::Error("Cannot convert pixels. DPI not set");
    return value / perInch(from, dpi) * perInch(to, dpi);
}

std::optional<double> readNumber(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString twoDecimals(double value) {
    // Format 'g' with 15 digits drops trailing zeros: 3.0 is shown as "3" and 5.0800000001 as
    // "5.08".
    return QString::number(std::nearbyint(value * 100) / 100, 'g', 15);
}

ResizeBoxes ResizeModel::initialBoxes() {
    // convertLength would throw between pixels and a length when the DPI is 0, so the stored unit
    // itself is switched to pixels, and that change lasts beyond this call.
    if (isLengthUnit(unit) && orgDpi <= 0) unit = SizeUnit::Pixels;
    ResizeBoxes b { {}, {}, QString::number(orgDpi) };
    if (unit == SizeUnit::Percent) {
        b.width = b.height = "100";
    } else {
        b.width = shown(convertLength(orgWidthPx, SizeUnit::Pixels, unit, orgDpi), unit);
        b.height = shown(convertLength(orgHeightPx, SizeUnit::Pixels, unit, orgDpi), unit);
    }
    return b;
}

std::optional<QString> ResizeModel::linkedHeight(const QString& width) const {
    const std::optional<double> w = readNumber(width);
    if (!w) return std::nullopt;
    // Equal percentages keep the proportions, so the width text is copied as it stands.
    if (unit == SizeUnit::Percent) return width;
    // Worked example: an original of 1600 x 1200 with width 800 gives 800 * 1200 / 1600 = 600.
    return shown(*w * orgHeightPx / orgWidthPx, unit);
}

std::optional<QString> ResizeModel::linkedWidth(const QString& height) const {
    const std::optional<double> h = readNumber(height);
    if (!h) return std::nullopt;
    if (unit == SizeUnit::Percent) return height;
    return shown(*h * orgWidthPx / orgHeightPx, unit);
}

std::optional<ResizeBoxes> ResizeModel::switchUnit(const ResizeBoxes& boxes, SizeUnit to) {
    // The unit is swapped before any check, so every early return below still leaves `to` as the
    // current unit.
    const SizeUnit from = std::exchange(unit, to);
    const std::optional<double> w = readNumber(boxes.width), h = readNumber(boxes.height),
                                dpi = readNumber(boxes.dpi);
    if (!w || !h || !dpi || from == to) return std::nullopt;
    try {
        ResizeBoxes out = boxes;
        // Goes through pixels at the DPI typed in the box, not orgDpi: 5.08 cm at 150 DPI is 300
        // px, which is "50" for an original 600 px wide.
        if (to == SizeUnit::Percent) {
            out.width
                = twoDecimals(100 * convertLength(*w, from, SizeUnit::Pixels, *dpi) / orgWidthPx);
            out.height
                = twoDecimals(100 * convertLength(*h, from, SizeUnit::Pixels, *dpi) / orgHeightPx);
        } else if (from == SizeUnit::Percent) {
            // From percent the original size is converted first and then scaled: 50% of 600 px in
            // inches at 150 DPI is 4 * 50 / 100 = 2.
            out.width = shown(convertLength(orgWidthPx, SizeUnit::Pixels, to, *dpi) * *w / 100, to);
            out.height
                = shown(convertLength(orgHeightPx, SizeUnit::Pixels, to, *dpi) * *h / 100, to);
        } else {
            out.width = shown(convertLength(*w, from, to, *dpi), to);
            out.height = shown(convertLength(*h, from, to, *dpi), to);
        }
        return out;
    } catch (const ie::Error&) {
        return std::nullopt;
    }
}

std::optional<QSize> ResizeModel::pixelSize(const ResizeBoxes& boxes) const {
    const std::optional<double> w = readNumber(boxes.width), h = readNumber(boxes.height),
                                dpi = readNumber(boxes.dpi);
    // The DPI box must hold a whole number of at least 0 even when the unit is pixels or percent.
    if (!w || !h || !dpi || *dpi < 0 || *dpi != std::nearbyint(*dpi)) return std::nullopt;
    if (!(*w > 0.00001) || !(*h > 0.00001)) return std::nullopt;
    // For pixels the typed values are used unrounded, so wholePositive rejects a box like "10.5".
    double pw = *w, ph = *h;
    if (unit == SizeUnit::Percent) {
        // Percent rounds to whole pixels: 33.3% of 1600 is 532.8, which becomes 533.
        pw = std::nearbyint(orgWidthPx * *w / 100);
        ph = std::nearbyint(orgHeightPx * *h / 100);
    } else if (isLengthUnit(unit)) {
        // Lengths need a positive DPI; without this check convertLength would throw for DPI 0.
        if (!(*dpi > 0)) return std::nullopt;
        pw = std::nearbyint(convertLength(*w, unit, SizeUnit::Pixels, *dpi));
        ph = std::nearbyint(convertLength(*h, unit, SizeUnit::Pixels, *dpi));
    }
    const std::optional<int> iw = wholePositive(pw), ih = wholePositive(ph);
    if (!iw || !ih) return std::nullopt;
    return QSize(*iw, *ih);
}

} // namespace vst::adjust

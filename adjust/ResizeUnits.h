// The arithmetic of the resize dialog: its units, the linked width and height, unit switches and
// the pixel size its boxes stand for.
#pragma once

#include <QSize>
#include <QString>
#include <optional>

namespace vst::adjust {

/// The unit list's entries in list order: "%" then the engine's four measure units.
enum class SizeUnit { Percent = 0, Pixels = 1, Inches = 2, Centimetres = 3, Millimetres = 4 };

/// True for inches, centimetres and millimetres.
bool isLengthUnit(SizeUnit unit);

/// `value` in unit `from` expressed in unit `to` (not "%"), with `dpi` pixels per inch. Throws
/// ie::Error "Cannot convert pixels. DPI not set" between pixels and a length with DPI 0.
double convertLength(double value, SizeUnit from, SizeUnit to, double dpi);

/// A number read from a box (blanks around it allowed); none when it is not one.
std::optional<double> readNumber(const QString& text);

/// `value` with at most two decimals (value x 100 rounded, then divided by 100).
QString twoDecimals(double value);

/// The width, height and DPI boxes of the resize dialog.
struct ResizeBoxes {
    QString width, height, dpi;
};

/// The dialog's state over one showing: the original size and resolution and the unit shown.
struct ResizeModel {
    int orgWidthPx = 1, orgHeightPx = 1, orgDpi = 0;
    SizeUnit unit = SizeUnit::Pixels;

    /// The boxes on show for `unit`. A length unit without a resolution cannot be shown: the
    /// model falls back to pixels first.
    ResizeBoxes initialBoxes();
    /// The height box that keeps the original proportions for width box `width`; none when the
    /// width is not a number.
    std::optional<QString> linkedHeight(const QString& width) const;
    std::optional<QString> linkedWidth(const QString& height) const;
    /// The boxes converted to unit `to`; none (nothing changes) when they can't be converted.
    /// The unit becomes `to` in any case.
    std::optional<ResizeBoxes> switchUnit(const ResizeBoxes& boxes, SizeUnit to);
    /// The size in pixels the boxes stand for; none unless it will apply: whole pixels of at
    /// least 1, a whole DPI not below 0, and above 0 for a length unit.
    std::optional<QSize> pixelSize(const ResizeBoxes& boxes) const;
};

} // namespace vst::adjust

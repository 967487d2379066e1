// Palette files (JASC text format) and the palette categories of the palettes folder.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace vst::tools {

/// The colours of a palette file's text: every line of exactly three blank-separated parts is
/// one colour; other lines (the header among them) are skipped. Throws std::runtime_error
/// "Invalid content within JASC PAL file" when such a line holds anything but integers 0..255.
std::vector<QColor> parsePalette(const QByteArray& text);

/// The text of a palette file: "JASC-PAL", "0100", "256", then "r g b" per colour, CR LF after
/// every line.
QByteArray paletteText(const std::vector<QColor>& colors);

/// Reads a palette file; throws std::runtime_error when it cannot be read or is damaged.
std::vector<QColor> readPaletteFile(const QString& path);
/// Writes a palette file atomically; throws std::runtime_error when it cannot be written.
void writePaletteFile(const QString& path, const std::vector<QColor>& colors);

/// The categories of `folder`: its files whose extension is ".pal" in any case, without it,
/// in the order of the folder listing.
QStringList paletteCategoryNames(const QString& folder);
/// The file of category `name` in `folder`.
QString paletteFile(const QString& folder, const QString& name);

/// The grid's sort methods.
enum class PaletteSort { None, Hue, Luminance, Saturation };
/// Sorts the colours by HSL hue, luminance or saturation (stable); None keeps the order.
void sortPalette(std::vector<QColor>& colors, PaletteSort method);

} // namespace vst::tools

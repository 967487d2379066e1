/*
 * Holds the export format list as display strings and derives each format's extension from its
 * entry's text. formatEntryExtension parses one entry, and imageFormatIndex uses it to find a
 * format's position in the list.
 */
#include "OutputFormats.h"

namespace vst::project {

const QStringList& imageFormatEntries() {
    static const QStringList kEntries {
        "JPG - JPG/JPEG Format(*.jpg)",
        "PNG - Portable Network Graphics (*.png)",
        "BMP - Windows Bitmap (*.bmp)",
        "TIF - Tagged Image File (*.tif)",
        "GIF - Compuserve GIF (*.gif)",
        "TGA - Targa Image (*.tga)",
        "PSD - Photoshop (*.psd)",
        "ICO - Windows Icon (*.ico)",
        "PDF - Adobe PDF (*.pdf)",
        "JP2 - JPEG2000 (*.jp2)",
        "J2K - JPEG2000 Code Stream (*.j2k)",
        "HDP - Microsoft HD Photo (*.hdp)",
        "WEBP - Weppy File Format (*.webp)",
        "PCX - PaintBrush (*.pcx)",
        "PPM - Portable PixelMap (*.ppm)",
        "PGM - Portable Graymap (*.pgm)",
        "BPM - Portable Bitmap (*.pbm)",
        "DPX - Digital Picture Exchange (*.dpx)",
        "DCX - Multipage PCX (*.dcx)",
        "DICOM - Medical Image (*.dicom)",
        "JNG - JPEG Network Graphics (*.jng)",
        "CIN - Cineon Image File (*.cin)",
        "PICT - QuickDraw PICT (*.pict)",
    };
    return kEntries;
}

QString projectFormatEntry() {
    // Upper-casing ".vstl" gives ".VSTL - Vistrelune". The entry holds no "*", so
    // formatEntryExtension returns empty for it.
    return QStringLiteral(".vstl").toUpper() + " - " + "Vistrelune";
}

QString formatEntryExtension(const QString& entry) {
    const qsizetype star = entry.indexOf(u'*');
    if (star < 0) return {};
    const qsizetype close = entry.indexOf(u')', star + 1);
    if (close < 0) return {};
    // For "PNG - Portable Network Graphics (*.png)", the text between "*" and ")" is ".png".
    return entry.mid(star + 1, close - star - 1).toLower();
}

bool formatHasParameters(const QString& extension) {
    static const QStringList kWithParameters { ".jpg", ".tif", ".gif", ".bmp", ".pcx", ".png",
        ".tga", ".j2k", ".pdf" };
    // An exact, case-sensitive match: ".JPG" gives false.
    return kWithParameters.contains(extension);
}

int imageFormatIndex(const QString& extension) {
    const QStringList& entries = imageFormatEntries();
    // Every entry is parsed again on each call. Only the argument needs lower-casing here, because
    // the parsed extension already is.
    for (int i = 0; i < entries.size(); ++i)
        if (formatEntryExtension(entries[i]) == extension.toLower()) return i;
    return -1;
}

} // namespace vst::project

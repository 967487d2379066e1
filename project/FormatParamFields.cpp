/*
 * Builds, per export extension, a list of fields whose get and set closures read and write one
 * member of the engine's FormatParams, so a single dialog can show and apply any format's options.
 * Small builders make a number, check, choice or note field from a label and a pointer to member.
 * formatParamFields picks the list by the exact extension, and formatParamTitle gives the matching
 * dialog title.
 */
#include "FormatParamFields.h"

#include "io/FormatParamTable.h"

namespace vst::project {

namespace {

using ie::io::FormatParams;
using Field = FormatParamField;
using Kind = FormatParamField::Kind;

namespace t = ie::io::format_param;

Field number(const char* label, const ie::EffectParam& range, int FormatParams::*member) {
    // The parameter's range bounds are truncated to int for the field's minimum and maximum.
    return Field { Kind::Number, label, int(range.min), int(range.max), {},
        [member](const FormatParams& p) { return p.*member; },
        [member](FormatParams& p, int v) { p.*member = v; } };
}

Field check(const char* label, bool FormatParams::*member) {
    // get reports 0 or 1; set stores any nonzero value as true.
    return Field { Kind::Check, label, 0, 1, {},
        [member](const FormatParams& p) { return int(p.*member); },
        [member](FormatParams& p, int v) { p.*member = v != 0; } };
}

template <typename Enum>
Field choice(const char* label, QStringList items, Enum FormatParams::*member) {
    // The range runs from 0 to items.size() - 1, so three items give 0 to 2. set casts the index
    // straight to Enum, so the item order must follow the enum's values.
    return Field { Kind::Choice, label, 0, int(items.size()) - 1, std::move(items),
        [member](const FormatParams& p) { return int(p.*member); },
        [member](FormatParams& p, int v) { p.*member = Enum(v); } };
}

Field note(const char* label) {
    // A note has no get or set, so callers must check for them before calling either.
    return Field { Kind::Note, label, 0, 0, {}, {}, {} };
}

std::vector<Field> jpegFields() {
    return { number("Quality", t::jpegQuality, &FormatParams::jpegQuality),
        check("Progressive", &FormatParams::jpegProgressive),
        choice("Chroma subsampling", { "4:4:4", "4:2:2", "4:2:0" }, &FormatParams::jpegSubsampling),
        check("Optimize coding", &FormatParams::jpegOptimizeCoding) };
}

std::vector<Field> tiffFields() {
    return { choice("Compression",
                 { "None", "LZW", "Deflate", "PackBits", "JPEG", "CCITT Group 4" },
                 &FormatParams::tiffCompression),
        number("JPEG quality", t::tiffJpegQuality, &FormatParams::tiffJpegQuality) };
}

// get truncates the stored ratio, so 2.5 shows as 2; set stores a whole number back.
std::vector<Field> j2kFields() {
    // The ratio is kept as a real number; the dialog offers whole ratios.
    return { Field { Kind::Number, "Compression ratio (0 = lossless)", int(t::j2kRate.min),
        int(t::j2kRate.max), {}, [](const FormatParams& p) { return int(p.j2kRate); },
        [](FormatParams& p, int v) { p.j2kRate = v; } } };
}

} // namespace

std::vector<FormatParamField> formatParamFields(const QString& extension) {
    // The comparison is exact and case-sensitive, so ".JPG" or ".jpeg" yields no fields.
    if (extension == u".jpg") return jpegFields();
    if (extension == u".png")
        return { number("Compression level", t::pngCompression, &FormatParams::pngCompression),
            check("Interlaced", &FormatParams::pngInterlace) };
    if (extension == u".tif") return tiffFields();
    if (extension == u".gif")
        return { check("Dithering", &FormatParams::gifDither),
            number("Transparency threshold", t::gifTransparentThreshold,
                &FormatParams::gifTransparentThreshold),
            number("Frame delay (ms)", t::gifFrameDelayMs, &FormatParams::gifFrameDelayMs) };
    if (extension == u".bmp") return { check("RLE compression", &FormatParams::bmpRle) };
    if (extension == u".tga") return { check("RLE compression", &FormatParams::tgaRle) };
    if (extension == u".pcx")
        return { note("PaintBrush files are always written with run-length compression.") };
    if (extension == u".j2k") return j2kFields();
    if (extension == u".pdf")
        return { choice("Paper size", { "Image size", "A4", "Letter", "A3", "Legal" },
            &FormatParams::pdfPaperSize) };
    return {};
}

QString formatParamTitle(const QString& extension) {
    static const std::pair<const char*, const char*> kTitles[] = { { ".jpg", "JPEG" },
        { ".png", "PNG" }, { ".tif", "TIFF" }, { ".gif", "GIF" }, { ".bmp", "BMP" },
        { ".tga", "TGA" }, { ".pcx", "PCX" }, { ".j2k", "JPEG 2000" }, { ".pdf", "PDF" } };
    // A linear scan over the nine pairs; an extension that isn't listed gives an empty title.
    for (const auto& [ext, title] : kTitles)
        if (extension == QLatin1String(ext)) return QString::fromLatin1(title);
    return {};
}

} // namespace vst::project

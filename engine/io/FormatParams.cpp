/*
 * Turns FormatParams into a line-based "key=value" text and back, and saves or loads that text as
 * a file. One static table maps each key to getter and setter lambdas that work in double. toText
 * walks the table in order after a header comment line. fromText sends each line back through the
 * same table, skipping blank lines, '#' comments and unknown keys, then calls normalize, which
 * clamps the ranged fields to the limits in FormatParamTable. saveToFile writes through an
 * AtomicFile, and loadFromFile reads the whole file and hands it to fromText.
 */
#include "io/FormatParams.h"

#include "imaging/Error.h"
#include "io/AtomicFile.h"
#include "io/FormatParamTable.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace ie::io {

namespace {

// One row per field: the key and how to read and write it as a number. The order is the order
// of the text form; new fields go at the end.
struct Field {
    const char* key;
    std::function<double(const FormatParams&)> get;
    std::function<void(FormatParams&, double)> set;
    bool isReal = false;
};

// Integer, bool and enum members all pass through int, so text "2.9" is truncated to 2 before the
// cast to T; a bool member becomes true for any nonzero whole part.
template <typename T> Field intField(const char* key, T FormatParams::*m) {
    return { key, [m](const FormatParams& p) { return double(int(p.*m)); },
        [m](FormatParams& p, double v) { p.*m = static_cast<T>(int(v)); } };
}

// isReal makes toText print the value with to_chars instead of truncating it to an integer.
Field realField(const char* key, double FormatParams::*m) {
    return { key, [m](const FormatParams& p) { return p.*m; },
        [m](FormatParams& p, double v) { p.*m = v; }, true };
}

// Built once, on the first call, as a function-local static. The order only shapes the text
// output; fromText looks keys up by name.
const std::vector<Field>& fields() {
    static const std::vector<Field> table = {
        intField("jpeg.quality", &FormatParams::jpegQuality),
        intField("jpeg.progressive", &FormatParams::jpegProgressive),
        intField("jpeg.subsampling", &FormatParams::jpegSubsampling),
        intField("jpeg.optimize", &FormatParams::jpegOptimizeCoding),
        intField("png.compression", &FormatParams::pngCompression),
        intField("png.interlace", &FormatParams::pngInterlace),
        intField("tiff.compression", &FormatParams::tiffCompression),
        intField("tiff.jpegquality", &FormatParams::tiffJpegQuality),
        intField("gif.dither", &FormatParams::gifDither),
        intField("gif.transparentthreshold", &FormatParams::gifTransparentThreshold),
        intField("gif.framedelay", &FormatParams::gifFrameDelayMs),
        intField("webp.quality", &FormatParams::webpQuality),
        intField("webp.lossless", &FormatParams::webpLossless),
        intField("bmp.rle", &FormatParams::bmpRle),
        intField("tga.rle", &FormatParams::tgaRle),
        intField("pdf.papersize", &FormatParams::pdfPaperSize),
        realField("j2k.rate", &FormatParams::j2kRate),
        realField("dpi.x", &FormatParams::dpiX),
        realField("dpi.y", &FormatParams::dpiY),
    };
    return table;
}

std::string formatReal(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Strips spaces, tabs and carriage returns at both ends; the '\r' covers CRLF files, since getline
// splits only on '\n'. A line of only whitespace becomes empty.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

} // namespace

std::string FormatParams::toText() const {
    // The header starts with '#', so fromText skips it like any comment; the number in it is never
    // checked.
    std::string out = "# Vistrelune format parameters 1\n";
    for (const auto& f : fields()) {
        const double v = f.get(*this);
        out += f.key;
        out += '=';
        out += f.isReal ? formatReal(v) : std::to_string(int(v));
        out += '\n';
    }
    return out;
}

// Starts from a default FormatParams, so keys missing from the text keep their defaults; when a
// key repeats, its last line wins.
FormatParams FormatParams::fromText(const std::string& text) {
    FormatParams p;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            throw Error("Invalid format parameters line: \"" + line + "\"");
        const std::string key = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        const auto& table = fields();
        auto it = std::find_if(
            table.begin(), table.end(), [&](const Field& f) { return key == f.key; });
        if (it == table.end()) continue; // a newer program's field
        double v = 0;
        // The whole value must parse: "90x", an empty value or "+5" (from_chars takes no leading
        // plus) all fail and throw.
        auto r = std::from_chars(value.data(), value.data() + value.size(), v);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size())
            throw Error("Invalid value for format parameter " + key + ": \"" + value + "\"");
        it->set(p, v);
    }
    // Runs after all lines are read, so an out-of-range value in a hand-edited file is pulled into
    // range rather than refused, e.g. jpeg.quality=150 becomes 100.
    p.normalize();
    return p;
}

// Enum members go through int for the clamp and back. Fields with no table entry (progressive,
// optimize, interlace, dither, lossless, rle) are left unclamped.
void FormatParams::normalize() {
    namespace t = format_param;
    jpegQuality = t::jpegQuality.clamp(jpegQuality);
    jpegSubsampling
        = static_cast<ChromaSubsampling>(t::jpegSubsampling.clamp(int(jpegSubsampling)));
    pngCompression = t::pngCompression.clamp(pngCompression);
    tiffCompression = static_cast<TiffCompression>(t::tiffCompression.clamp(int(tiffCompression)));
    tiffJpegQuality = t::tiffJpegQuality.clamp(tiffJpegQuality);
    gifTransparentThreshold = t::gifTransparentThreshold.clamp(gifTransparentThreshold);
    gifFrameDelayMs = t::gifFrameDelayMs.clamp(gifFrameDelayMs);
    webpQuality = t::webpQuality.clamp(webpQuality);
    pdfPaperSize = static_cast<PdfPaperSize>(t::pdfPaperSize.clamp(int(pdfPaperSize)));
    j2kRate = t::j2kRate.clamp(j2kRate);
    dpiX = t::dpi.clamp(dpiX);
    dpiY = t::dpi.clamp(dpiY);
}

void FormatParams::saveToFile(const std::string& path) const {
    AtomicFile file(path);
    {
        // The stream lives in its own scope so it is closed before commit; flushing before the
        // check makes a failed write throw, and commit is then never reached.
        std::ofstream out(file.tempPath(), std::ios::binary | std::ios::trunc);
        out << toText();
        out.flush();
        if (!out) throw Error("Cannot write file \"" + path + "\"");
    }
    file.commit();
}

FormatParams FormatParams::loadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Cannot open file \"" + path + "\"");
    std::ostringstream ss;
    ss << in.rdbuf();
    // Parse errors from fromText pass through to the caller unchanged.
    return fromText(ss.str());
}

} // namespace ie::io

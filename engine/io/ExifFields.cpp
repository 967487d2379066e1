/*
 * Maps a fixed table of EXIF tags to text rows and back, using exiv2 to parse and re-encode the
 * block held in Metadata::exif. Reading decodes the block once and turns each row's tag into
 * display text according to its kind. A row is left empty when its tag is absent or malformed.
 * Writing decodes into the same ExifData and applies each (row, text) edit through a kind-specific
 * writer that throws Refused on bad input. It collects the refusals and re-encodes the whole block
 * in the byte order it was read in. Rows are indexes into kFields, so both directions and their
 * callers share its order.
 */
#include "io/ExifFields.h"

#include "io/codecs/MetadataBlocks.h"

#include <QString>
#include <QStringDecoder>
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>

namespace ie::io {

namespace {

using K = ExifFieldKind;

// Each entry holds a label, an exiv2 key, the kind that selects formatting and parsing, and
// whether writeExifFields may change it. SubjectLocation appears twice, as an X row and a Y row
// over one two-value tag.
const std::vector<ExifField> kFields {
    { "Image Description", "Exif.Image.ImageDescription", K::Text, true },
    { "Make", "Exif.Image.Make", K::Text, true },
    { "Model", "Exif.Image.Model", K::Text, true },
    { "Orientation", "Exif.Image.Orientation", K::Integer, true },
    { "X Resolution", "Exif.Image.XResolution", K::Integer, true },
    { "Y Resolution", "Exif.Image.YResolution", K::Integer, true },
    { "Software", "Exif.Image.Software", K::Text, true },
    { "Date/Time", "Exif.Image.DateTime", K::DateTime, true },
    { "Copyright", "Exif.Image.Copyright", K::Text, true },
    { "Exposure Time", "Exif.Photo.ExposureTime", K::ExposureTime, false },
    { "F-Number", "Exif.Photo.FNumber", K::Real, true },
    { "Exposure Program", "Exif.Photo.ExposureProgram", K::Integer, true },
    { "Exif Version", "Exif.Photo.ExifVersion", K::Version, true },
    { "Date/Time Original", "Exif.Photo.DateTimeOriginal", K::DateTime, true },
    { "Date/Time Digitized", "Exif.Photo.DateTimeDigitized", K::DateTime, true },
    { "Compressed Bits Per Pixel", "Exif.Photo.CompressedBitsPerPixel", K::Real, false },
    { "Shutter Speed Value", "Exif.Photo.ShutterSpeedValue", K::Real, false },
    { "Aperture Value", "Exif.Photo.ApertureValue", K::Real, false },
    { "Brightness Value", "Exif.Photo.BrightnessValue", K::Real, false },
    { "Exposure Bias Value", "Exif.Photo.ExposureBiasValue", K::Real, false },
    { "Max Aperture Value", "Exif.Photo.MaxApertureValue", K::Real, false },
    { "Subject Distance", "Exif.Photo.SubjectDistance", K::Real, false },
    { "Metering Mode", "Exif.Photo.MeteringMode", K::Integer, false },
    { "Light Source", "Exif.Photo.LightSource", K::Integer, false },
    { "Flash", "Exif.Photo.Flash", K::Integer, false },
    { "Focal Length", "Exif.Photo.FocalLength", K::Real, false },
    { "Subsec Time", "Exif.Photo.SubSecTime", K::Text, false },
    { "Subsec Time Original", "Exif.Photo.SubSecTimeOriginal", K::Text, false },
    { "Subsec Time Digitized", "Exif.Photo.SubSecTimeDigitized", K::Text, false },
    { "FlashPix Version", "Exif.Photo.FlashpixVersion", K::Version, false },
    { "Color Space", "Exif.Photo.ColorSpace", K::Integer, false },
    { "Exif Image Width", "Exif.Photo.PixelXDimension", K::Integer, true },
    { "Exif Image Height", "Exif.Photo.PixelYDimension", K::Integer, true },
    { "Related Sound File", "Exif.Photo.RelatedSoundFile", K::Text, true },
    { "FocalPlane X Resolution", "Exif.Photo.FocalPlaneXResolution", K::Real, false },
    { "FocalPlane Y Resolution", "Exif.Photo.FocalPlaneYResolution", K::Real, false },
    { "FocalPlane Resolution Unit", "Exif.Photo.FocalPlaneResolutionUnit", K::Integer, false },
    { "Exposure Index", "Exif.Photo.ExposureIndex", K::Real, false },
    { "Sensing Method", "Exif.Photo.SensingMethod", K::Integer, false },
    { "File Source", "Exif.Photo.FileSource", K::Integer, false },
    { "Scene Type", "Exif.Photo.SceneType", K::Integer, false },
    { "User Comment", "Exif.Photo.UserComment", K::Text, false },
    { "Camera Owner Name", "Exif.Photo.CameraOwnerName", K::Text, true },
    { "Body Serial Number", "Exif.Photo.BodySerialNumber", K::Text, true },
    { "Lens Make", "Exif.Photo.LensMake", K::Text, true },
    { "Lens Model", "Exif.Photo.LensModel", K::Text, true },
    { "Lens Serial Number", "Exif.Photo.LensSerialNumber", K::Text, true },
    { "Gamma", "Exif.Photo.Gamma", K::Real, false },
    { "Subject Area", "Exif.Photo.SubjectArea", K::IntegerList, false },
    { "Subject Location X", "Exif.Photo.SubjectLocation", K::SubjectX, true },
    { "Subject Location Y", "Exif.Photo.SubjectLocation", K::SubjectY, true },
    { "XP Title", "Exif.Image.XPTitle", K::WideText, true },
    { "XP Comment", "Exif.Image.XPComment", K::WideText, true },
    { "XP Author", "Exif.Image.XPAuthor", K::WideText, true },
    { "XP Keywords", "Exif.Image.XPKeywords", K::WideText, true },
    { "XP Subject", "Exif.Image.XPSubject", K::WideText, true },
    { "GPS Version ID", "Exif.GPSInfo.GPSVersionID", K::IntegerList, false },
    { "GPS Datestamp", "Exif.GPSInfo.GPSDateStamp", K::Text, false },
    { "GPS Altitude", "Exif.GPSInfo.GPSAltitude", K::Real, false },
    { "GPS Latitude", "Exif.GPSInfo.GPSLatitude", K::Coordinate, false },
    { "GPS Longitude", "Exif.GPSInfo.GPSLongitude", K::Coordinate, false },
};

/// Parsed EXIF; false when there is no block or exiv2 can't read it.
bool decode(const Metadata& meta, Exiv2::ExifData& data, Exiv2::ByteOrder& order) {
    // exiv2 receives the block without its header. An empty remainder means there is no EXIF.
    const blocks::ByteView tiff = blocks::withoutExifHeader(meta.exif);
    if (tiff.empty()) return false;
    try {
        // The returned byte order is kept so writeExifFields can re-encode in the order it read.
        order = Exiv2::ExifParser::decode(data, tiff.data(), std::uint32_t(tiff.size()));
        return true;
    } catch (const std::exception&) {
        // Partly filled data is cleared, so a failed parse leaves no stray tags.
        data.clear();
        return false;
    }
}

const Exiv2::Exifdatum* find(const Exiv2::ExifData& data, const char* key) {
    const auto it = data.findKey(Exiv2::ExifKey(key));
    // A tag with zero values counts as absent, so the formatters below can always read value 0.
    return it == data.end() || it->count() == 0 ? nullptr : &*it;
}

/// Bytes as UTF-8: kept when they are valid UTF-8, else read as Latin-1 (older writers).
std::string asUtf8(const std::string& bytes) {
    // Stateless decoding of the whole string sets hasError on any invalid sequence. Such bytes are
    // then taken as Latin-1 and re-encoded, so every byte maps to one character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8(QByteArray::fromStdString(bytes));
    if (!utf8.hasError()) return bytes;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toStdString();
}

std::string trimmedText(std::string s) {
    // Everything from the first NUL onward is dropped, then trailing spaces, since fixed-width
    // text tags may be padded with either.
    s.erase(std::find(s.begin(), s.end(), '\0'), s.end());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::vector<std::uint8_t> rawBytes(const Exiv2::Exifdatum& d) {
    std::vector<std::uint8_t> out(std::size_t(d.size()));
    // Byte-typed values are unaffected by the byte order passed to copy().
    if (!out.empty()) d.copy(out.data(), Exiv2::littleEndian);
    return out;
}

std::string textOf(const Exiv2::Exifdatum& d) {
    // Comment-typed values go through comment(), which gives the comment text itself.
    if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&d.value()))
        return asUtf8(trimmedText(comment->comment()));
    // Undefined and byte tags, such as ExifVersion holding 0231, are taken byte for byte as
    // characters.
    if (d.typeId() == Exiv2::undefined || d.typeId() == Exiv2::unsignedByte) {
        const auto bytes = rawBytes(d);
        return asUtf8(trimmedText(std::string(bytes.begin(), bytes.end())));
    }
    return asUtf8(trimmedText(d.toString()));
}

std::string wideTextOf(const Exiv2::Exifdatum& d) {
    auto bytes = rawBytes(d);
    std::u16string units;
    // Pairs of bytes are read as little-endian UTF-16 units. An odd last byte is dropped, and
    // trailing zero units are removed before conversion to UTF-8.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    return QString::fromStdU16String(units).toStdString();
}

bool isRational(Exiv2::TypeId t) {
    return t == Exiv2::unsignedRational || t == Exiv2::signedRational;
}

double realOf(const Exiv2::Exifdatum& d, long i) {
    if (isRational(d.typeId())) { // exactly, not through float (2.8 stays 2.8)
        const Exiv2::Rational r = d.toRational(i);
        // A zero denominator reads as 0 rather than infinity or NaN.
        return r.second == 0 ? 0.0 : double(r.first) / r.second;
    }
    const double v = d.toFloat(i);
    // Non-finite float values also read as 0.
    return std::isfinite(v) ? v : 0.0;
}

std::string coordinateOf(const Exiv2::ExifData& data, const Exiv2::Exifdatum& d, const char* key) {
    // Degrees, minutes and seconds need three values. Fewer gives an empty row.
    if (d.count() < 3) return {};
    const auto* ref = find(data, (std::string(key) + "Ref").c_str());
    char buf[128];
    // The matching Ref tag (GPSLatitudeRef for GPSLatitude) supplies the suffix. For example, 51,
    // 30, 12.5 with N prints 51.000000° 30.000000' 12.500000'' N; without a Ref, the trailing
    // space is trimmed.
    std::snprintf(buf, sizeof buf, "%f\u00B0 %f' %f'' %s", realOf(d, 0), realOf(d, 1), realOf(d, 2),
        ref ? trimmedText(ref->toString()).c_str() : "");
    return trimmedText(buf);
}

std::string valueOf(const Exiv2::ExifData& data, const ExifField& f) {
    const Exiv2::Exifdatum* d = find(data, f.key);
    if (!d) return {};
    switch (f.kind) {
    case K::Text:
    case K::DateTime:
    case K::Version:
        return textOf(*d);
    case K::Integer:
        // Integer rows stored as rationals print through shortestDecimal, so XResolution 72/1
        // shows 72 and 300/2 shows 150.
        return isRational(d->typeId()) ? shortestDecimal(realOf(*d, 0))
                                       : std::to_string(d->toLong(0));
    case K::Real:
        return shortestDecimal(realOf(*d, 0));
    case K::ExposureTime: {
        const Exiv2::Rational r = d->toRational(0);
        // A negative numerator or a non-positive denominator shows an empty row instead of a time.
        return r.first < 0 || r.second <= 0
            ? std::string()
            : exposureTimeText(std::uint32_t(r.first), std::uint32_t(r.second));
    }
    case K::IntegerList: {
        std::string s;
        for (long i = 0; i < d->count(); ++i)
            s += (i ? ", " : "") + std::to_string(d->toLong(i));
        return s;
    }
    case K::Coordinate:
        return coordinateOf(data, *d, f.key);
    case K::WideText:
        return wideTextOf(*d);
    case K::SubjectX:
        return std::to_string(d->toLong(0));
    case K::SubjectY:
        // A one-value SubjectLocation gives an empty Y row.
        return d->count() > 1 ? std::to_string(d->toLong(1)) : std::string();
    }
    return {};
}

// Writing ----------------------------------------------------------------------------------

struct Refused {
    // Carries the message shown for a refused edit. It is caught per row in writeExifFields.
    std::string reason;
};

std::int64_t parseInteger(const std::string& text) {
    std::int64_t v = 0;
    const char* end = text.data() + text.size();
    // The whole text must be consumed, and values beyond int64 fail with an error code. So "12a",
    // " 5" and "+5" are refused.
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end) throw Refused { "The value is not a whole number." };
    return v;
}

double parseReal(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars accepts inf and nan, so the finiteness test refuses them separately.
    if (ec != std::errc() || p != end || !std::isfinite(v))
        throw Refused { "The value is not a number." };
    return v;
}

std::int64_t inRange(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    if (v < lo || v > hi) throw Refused { "The value is out of range for this tag." };
    return v;
}

Exiv2::URational rationalOf(double v) {
    // Values are stored over 1000 and reduced: 2.8 gives 2800/1000, gcd 200, so 14/5. The 4e6
    // ceiling keeps v*1000 within uint32. Finer values round, so 0.0004 becomes 0/1000, which
    // reduces to 0/1.
    if (v < 0 || v > 4e6) throw Refused { "The value is out of range for this tag." };
    const std::uint32_t den = 1000;
    std::uint32_t num = std::uint32_t(std::llround(v * den));
    const std::uint32_t g = std::gcd(num, den);
    return { num / (g ? g : 1), den / (g ? g : 1) };
}

void writeInteger(Exiv2::ExifData& data, const ExifField& f, const std::string& text) {
    const std::int64_t v = parseInteger(text);
    const Exiv2::ExifKey key(f.key);
    // Orientation is limited to 1 to 8 before the type-wide range check below.
    if (std::string(f.key) == "Exif.Image.Orientation") inRange(v, 1, 8);
    // The storage type comes from exiv2's tag table for the key. It is either SHORT, or RATIONAL
    // stored as v/1 (X Resolution 300 becomes 300/1), or otherwise a 32-bit unsigned value.
    switch (key.defaultTypeId()) {
    case Exiv2::unsignedShort:
        data[f.key] = std::uint16_t(inRange(v, 0, 65535));
        break;
    case Exiv2::unsignedRational:
        data[f.key] = Exiv2::URational(std::uint32_t(inRange(v, 0, 4'000'000)), 1);
        break;
    default:
        data[f.key] = std::uint32_t(inRange(v, 0, std::numeric_limits<std::uint32_t>::max()));
        break;
    }
}

void writeText(Exiv2::ExifData& data, const ExifField& f, const std::string& text) {
    // A NUL would end the ASCII value early, so the edit is refused rather than cut.
    if (text.find('\0') != std::string::npos)
        throw Refused { "The text holds a character the tag can't store." };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8(QByteArray::fromStdString(text));
    if (utf8.hasError()) throw Refused { "The text is not valid UTF-8." };
    Exiv2::AsciiValue value;
    value.read(text);
    data[f.key].setValue(&value);
}

/// True when `text` has the form of `pattern`, whose '9's stand for any digit.
bool hasForm(const std::string& text, std::string_view pattern) {
    // Lengths must match exactly. Each '9' needs a digit and every other character must be equal,
    // so only the shape is checked and a month of 13 still passes.
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

void writeDate(Exiv2::ExifData& data, const ExifField& f, const std::string& text) {
    if (!hasForm(text, "9999:99:99 99:99:99"))
        throw Refused { "A date is written as YYYY:MM:DD HH:MM:SS." };
    writeText(data, f, text);
}

void writeVersion(Exiv2::ExifData& data, const ExifField& f, const std::string& text) {
    if (!hasForm(text, "9999"))
        throw Refused { "A version is written as four digits, such as 0231." };
    Exiv2::DataValue value(Exiv2::undefined);
    // The four digits are stored as their character bytes in an UNDEFINED value, the form textOf
    // reads back.
    value.read(reinterpret_cast<const Exiv2::byte*>(text.data()), long(text.size()));
    data[f.key].setValue(&value);
}

void writeWide(Exiv2::ExifData& data, const ExifField& f, const std::string& text) {
    // Each UTF-16 unit is written low byte first, and a zero unit ends the text, matching
    // wideTextOf. For example, A becomes 41 00 00 00.
    const std::u16string units = QString::fromStdString(text).toStdU16String();
    std::vector<Exiv2::byte> bytes;
    for (char16_t u : units) {
        bytes.push_back(Exiv2::byte(u & 0xFF));
        bytes.push_back(Exiv2::byte(u >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    Exiv2::DataValue value(Exiv2::unsignedByte);
    value.read(bytes.data(), long(bytes.size()));
    data[f.key].setValue(&value);
}

void writeSubject(Exiv2::ExifData& data, const ExifField& f, const std::string& text) {
    // The range is checked before the old pair is read, so a refused value leaves the tag
    // untouched.
    const auto v = std::uint16_t(inRange(parseInteger(text), 0, 65535));
    Exiv2::ValueType<std::uint16_t> value;
    const Exiv2::Exifdatum* old = find(data, f.key);
    // The other half keeps its stored value, or 0 when the tag or its second value is missing.
    // Setting X to 10 on a tag holding 3, 4 gives 10, 4.
    std::uint16_t x = old ? std::uint16_t(old->toLong(0)) : 0;
    std::uint16_t y = old && old->count() > 1 ? std::uint16_t(old->toLong(1)) : 0;
    (f.kind == K::SubjectX ? x : y) = v;
    value.value_ = { x, y };
    data[f.key].setValue(&value);
}

void erase(Exiv2::ExifData& data, const ExifField& f) {
    if (f.kind == K::SubjectX || f.kind == K::SubjectY) return; // one half can't be removed
    const auto it = data.findKey(Exiv2::ExifKey(f.key));
    if (it != data.end()) data.erase(it);
}

void writeField(Exiv2::ExifData& data, const ExifField& f, const std::string& text) {
    // Editability is checked before emptiness, so clearing a read-only row is refused too.
    if (!f.editable) throw Refused { "This value can't be changed." };
    // Empty text removes the tag, except for the subject halves.
    if (text.empty()) return erase(data, f);
    switch (f.kind) {
    case K::Text:
        return writeText(data, f, text);
    case K::DateTime:
        return writeDate(data, f, text);
    case K::Version:
        return writeVersion(data, f, text);
    case K::Integer:
        return writeInteger(data, f, text);
    case K::Real:
        // Real rows are stored as an unsigned rational, so negative values are refused by
        // rationalOf.
        data[f.key] = rationalOf(parseReal(text));
        return;
    case K::WideText:
        return writeWide(data, f, text);
    case K::SubjectX:
    case K::SubjectY:
        return writeSubject(data, f, text);
    // Kinds without a writer (ExposureTime, Coordinate, IntegerList) are refused.
    default:
        throw Refused { "This value can't be changed." };
    }
}

} // namespace

const std::vector<ExifField>& exifFields() {
    return kFields;
}

bool hasExifData(const Metadata& meta) {
    Exiv2::ExifData data;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
    // A block that parses but holds no tags counts as no EXIF.
    return decode(meta, data, order) && !data.empty();
}

std::vector<std::string> readExifFields(const Metadata& meta) {
    // The result always has one string per table row, and all are empty when there is no readable
    // block.
    std::vector<std::string> out(kFields.size());
    Exiv2::ExifData data;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
    if (!decode(meta, data, order)) return out;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        try {
            out[i] = valueOf(data, kFields[i]);
        } catch (const std::exception&) {
            out[i].clear(); // a malformed tag shows empty rather than failing the table
        }
    }
    return out;
}

std::vector<ExifRefusal> writeExifFields(
    Metadata& meta, const std::vector<std::pair<int, std::string>>& edits) {
    Exiv2::ExifData data;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
    // An absent or unreadable block is replaced by an empty one in little-endian order, so edits
    // still produce EXIF.
    if (!decode(meta, data, order)) {
        data.clear();
        order = Exiv2::littleEndian;
    }
    std::vector<ExifRefusal> refused;
    for (const auto& [row, text] : edits) {
        // Rows outside the table are skipped without a refusal.
        if (row < 0 || row >= int(kFields.size())) continue;
        try {
            writeField(data, kFields[std::size_t(row)], text);
        } catch (const Refused& r) {
            refused.push_back({ row, r.reason });
        } catch (const std::exception& e) {
            refused.push_back({ row, e.what() });
        }
    }
    Exiv2::Blob blob;
    // The block is re-encoded and replaces meta.exif even when every edit was refused.
    Exiv2::ExifParser::encode(blob, order, data);
    meta.exif.assign(blob.begin(), blob.end());
    return refused;
}

std::string exposureTimeText(std::uint32_t numerator, std::uint32_t denominator) {
    if (denominator == 0) return {};
    // A zero numerator reads as 0/1 sec. Times of one second or more print as decimal seconds, so
    // 5/2 gives 2.5 sec.
    if (numerator == 0) return "0/1 sec";
    const double seconds = double(numerator) / denominator;
    if (seconds >= 1) return shortestDecimal(seconds) + " sec";
    // Cameras store 1/n; a time kept as a cut decimal (0.000156) still reads as 1/6400: the
    // whole n with the fewest significant digits within 0.5 % of the inverse.
    const double inverse = 1 / seconds;
    // The step runs from the largest power of ten not above the inverse down to 1. For an inverse
    // near 6410, step 1000 gives 6000, which is 6 % off. Step 100 then gives 6400, which is within
    // 0.5 %.
    for (double step = std::pow(10.0, std::floor(std::log10(inverse))); step >= 1; step /= 10) {
        const double n = std::round(inverse / step) * step;
        if (n >= 1 && std::abs(inverse - n) <= inverse * 0.005)
            return "1/" + shortestDecimal(n) + " sec";
    }
    // When no rounded n is close enough, the reduced fraction is printed. For 4/6, the inverse is
    // 1.5 and rounds to 2, which is too far, so the result is 2/3 sec.
    const std::uint32_t g = std::gcd(numerator, denominator);
    return std::to_string(numerator / g) + "/" + std::to_string(denominator / g) + " sec";
}

std::string shortestDecimal(double v) {
    char buf[64];
    // Without a precision argument, to_chars gives the shortest text that reads back to the same
    // double, so 0.1 prints as 0.1 and 72.0 as 72.
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}

} // namespace ie::io

/*
 * Maps IPTC-IIM data, held as raw bytes in Metadata::iptc, to the dialog's named fields and back
 * through exiv2's IptcParser. Reading decodes the bytes and decides whether the text is UTF-8
 * (marked by the envelope character set, or valid as such) or Latin-1. Repeated items are joined
 * with "; ". Writing decodes the existing items and rewrites unmarked string items as UTF-8. It
 * replaces each named field's items in a copy, so a refused field keeps its old items, then sets
 * the UTF-8 marker and encodes everything back into the bytes.
 */
#include "io/IptcFields.h"

#include <QString>
#include <QStringDecoder>
#include <exiv2/exiv2.hpp>

#include <algorithm>

namespace ie::io {

namespace {

// Rows are name, record, dataset, byte limit and repeatable; a row's index is the index of its
// value in readIptcFields and writeIptcFields.
const std::vector<IptcField> kFields {
    { "Document Title", 2, 5, 64, false },
    { "Urgency", 2, 10, 1, false },
    { "Category", 2, 15, 3, false },
    { "Supplemental Categories", 2, 20, 32, true },
    { "Keywords", 2, 25, 64, true },
    { "Special Instructions", 2, 40, 256, false },
    { "Date Created", 2, 55, 10, false },
    { "Author", 2, 80, 32, false },
    { "Author's Position", 2, 85, 32, false },
    { "City", 2, 90, 32, false },
    { "Sub-location", 2, 92, 32, false },
    { "State/Province", 2, 95, 32, false },
    { "Country Code", 2, 100, 3, false },
    { "Country", 2, 101, 64, false },
    { "Transmission Reference", 2, 103, 32, false },
    { "Headline", 2, 105, 256, false },
    { "Credit", 2, 110, 32, false },
    { "Source", 2, 115, 32, false },
    { "Copyright Notice", 2, 116, 128, false },
    { "Caption", 2, 120, 2000, false },
    { "Caption Writer", 2, 122, 32, false },
};

// The escape sequence the envelope's CharacterSet item holds to declare UTF-8.
constexpr const char* kUtf8Marker = "\x1b%G";
const char* const kCharsetKey = "Iptc.Envelope.CharacterSet";

// Empty bytes, a nonzero parser result or an exception all give false; only the exception path
// clears data, so callers that go on must clear it themselves.
bool decode(const Metadata& meta, Exiv2::IptcData& data) {
    if (meta.iptc.empty()) return false;
    try {
        return Exiv2::IptcParser::decode(data, meta.iptc.data(), std::uint32_t(meta.iptc.size()))
            == 0;
    } catch (const std::exception&) {
        data.clear();
        return false;
    }
}

// Stateless decoder: decode the bytes and check hasError. Plain ASCII and the empty string both
// count as UTF-8.
bool isUtf8(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8(QByteArray::fromStdString(bytes));
    return !utf8.hasError();
}

/// An item's text as UTF-8: UTF-8 when marked or valid as such, else Latin-1.
std::string textOf(const Exiv2::Iptcdatum& d, bool markedUtf8) {
    const std::string bytes = d.toString();
    if (markedUtf8 || isUtf8(bytes)) return bytes;
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())).toStdString();
}

bool markedUtf8(const Exiv2::IptcData& data) {
    const auto it = data.findKey(Exiv2::IptcKey(kCharsetKey));
    return it != data.end() && it->toString() == kUtf8Marker;
}

// Splits on ';', trims spaces (not tabs) and drops empty parts: "a; ;b;" gives {"a", "b"}, and
// empty text gives nothing. The loop runs up to start == size so the part after the last ';' is
// seen.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (!part.empty()) out.push_back(part);
        start = end + 1;
    }
    return out;
}

// Removes every item with the field's record and dataset; erase returns the next iterator, so no
// item is skipped.
void eraseField(Exiv2::IptcData& data, const IptcField& f) {
    for (auto it = data.begin(); it != data.end();)
        it = it->record() == std::uint16_t(f.record) && it->tag() == std::uint16_t(f.dataset)
            ? data.erase(it)
            : it + 1;
}

/// The items a field's text becomes; throws std::string with the reason when it doesn't fit.
std::vector<std::string> itemsFor(const IptcField& f, const std::string& text) {
    const std::vector<std::string> items
        = f.repeatable ? split(text) : std::vector<std::string> { text };
    for (const std::string& item : items) {
        if (!isUtf8(item)) throw std::string("The text is not valid UTF-8.");
        if (int(item.size()) > f.maxBytes)
            throw std::string("The text is too long for this field.");
    }
    return items;
}

} // namespace

const std::vector<IptcField>& iptcFields() {
    return kFields;
}

// Compared exactly, so the extension must be lower-case with its dot, as extensionOf gives it.
bool formatCarriesIptc(const std::string& extension) {
    static const char* const kExtensions[]
        = { ".jpg", ".jpeg", ".jpe", ".jfif", ".tif", ".tiff", ".psd", ".png" };
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
        [&](const char* e) { return extension == e; });
}

std::vector<std::string> readIptcFields(const Metadata& meta) {
    // Sized to the field list up front, so fields with no stored item stay as empty strings.
    std::vector<std::string> out(kFields.size());
    Exiv2::IptcData data;
    if (!decode(meta, data)) return out;
    const bool utf8 = markedUtf8(data);
    for (std::size_t i = 0; i < kFields.size(); ++i)
        for (const auto& d : data)
            if (d.record() == std::uint16_t(kFields[i].record)
                && d.tag() == std::uint16_t(kFields[i].dataset))
                out[i] += (out[i].empty() ? "" : "; ") + textOf(d, utf8);
    return out;
}

std::vector<IptcItem> readIptcItems(const Metadata& meta) {
    std::vector<IptcItem> out;
    Exiv2::IptcData data;
    if (!decode(meta, data)) return out;
    const bool utf8 = markedUtf8(data);
    // Includes items outside the named list, such as the CharacterSet marker itself.
    for (const auto& d : data)
        out.push_back({ int(d.record()), int(d.tag()), textOf(d, utf8) });
    return out;
}

std::vector<IptcRefusal> writeIptcFields(Metadata& meta, const std::vector<std::string>& values) {
    Exiv2::IptcData data;
    // Data that can't be read is dropped, and the write starts with no items.
    if (!decode(meta, data)) data.clear();
    // Old items not marked UTF-8 are read as Latin-1; rewrite the kept ones as UTF-8 too.
    if (!markedUtf8(data)) {
        for (auto& d : data) {
            if (d.typeId() != Exiv2::string) continue;
            const std::string text = textOf(d, false);
            d.setValue(text);
        }
    }
    std::vector<IptcRefusal> refused;
    // Extra values are ignored, and fields with no value left keep their items.
    for (std::size_t i = 0; i < kFields.size() && i < values.size(); ++i) {
        const IptcField& f = kFields[i];
        try {
            const std::vector<std::string> items = itemsFor(f, values[i]);
            // Working on a copy means a failure partway through a repeatable field's items leaves
            // data as it was.
            Exiv2::IptcData next = data;
            eraseField(next, f);
            for (const std::string& item : items) {
                // An empty non-repeatable text yields one empty item, which is skipped, so the
                // field ends up erased.
                if (item.empty()) continue;
                Exiv2::Iptcdatum d(
                    Exiv2::IptcKey(std::uint16_t(f.dataset), std::uint16_t(f.record)));
                if (d.setValue(item) != 0)
                    throw std::string("The value is not valid for this field.");
                next.add(d);
            }
            data = std::move(next);
        } catch (const std::string& reason) {
            refused.push_back({ int(i), reason });
        } catch (const std::exception& e) {
            refused.push_back({ int(i), e.what() });
        }
    }
    // Removed and added back last so there is exactly one marker, and none when no items remain.
    const auto charset = data.findKey(Exiv2::IptcKey(kCharsetKey));
    if (charset != data.end()) data.erase(charset);
    if (!data.empty()) {
        Exiv2::Iptcdatum marker { Exiv2::IptcKey(kCharsetKey) };
        marker.setValue(kUtf8Marker);
        data.add(marker);
    }
    const Exiv2::DataBuf buf = Exiv2::IptcParser::encode(data);
    // max guards against a negative size from the encoder.
    meta.iptc.assign(buf.pData_, buf.pData_ + std::max<long>(0, buf.size_));
    return refused;
}

} // namespace ie::io

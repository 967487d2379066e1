// PDF pages rendered to images with poppler; images saved as one-page PDF documents.
#include "io/codecs/Codecs.h"
#include "io/codecs/PdfWriter.h"
#include "io/codecs/SourceBytes.h"

#include "imaging/Error.h"
#include "imaging/Parallel.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

namespace ie::io {

namespace {

/// Pages are rendered at this resolution: sharp text and line art at a size that stays
/// manageable (an A4 page is 1240 x 1754 pixels).
constexpr double kRenderDpi = 150;
/// poppler takes its input size as an int.
constexpr std::size_t kMaxPdfBytes = std::size_t(INT32_MAX);

/// A file cut short lacks the end-of-file marker that every writer puts in its last bytes.
bool endsWithEofMarker(std::span<const std::uint8_t> bytes) {
    // Only the last 1024 bytes are searched, or the whole file when it is shorter; an empty span
    // gives an empty view, which holds no marker and so fails the check.
    const std::size_t tail = std::min<std::size_t>(bytes.size(), 1024);
    const std::string_view end(
        reinterpret_cast<const char*>(bytes.data() + bytes.size() - tail), tail);
    return end.find("%%EOF") != std::string_view::npos;
}

/// A document reading `bytes`, which must outlive it.
std::unique_ptr<poppler::document> openDocument(std::span<const std::uint8_t> bytes) {
    // The handler that silences poppler's messages is installed once per process; call_once makes
    // any thread that opens a document at the same time wait until it is set.
    static std::once_flag once;
    // Poppler reports every syntax quirk on stderr; our errors come from the results instead.
    std::call_once(
        once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
    // This is checked before poppler sees the bytes, so a file without the marker is refused with
    // its own message instead of being parsed.
    if (!endsWithEofMarker(bytes)) throw Error("The PDF file is truncated or damaged");
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    // A null document means poppler could not parse the bytes at all.
    if (!doc) throw Error("The PDF file is damaged or is not a PDF document");
    if (doc->is_locked()) throw Error("The PDF document is protected by a password");
    // Refusing page-less documents here lets callers rely on at least page 0 existing.
    if (doc->pages() <= 0) throw Error("The PDF document has no pages");
    return doc;
}

// Rows are split into bands by parallelFor; each band writes only its own scanlines of `bmp`, so
// the bands share nothing that needs locking.
Bitmap toBitmap(const poppler::image& img) {
    const int w = img.width(), h = img.height();
    Bitmap bmp(w, h, PixelFormat::Rgb24);
    const char* data = img.const_data();
    // Rows are addressed through poppler's own stride, which may be larger than the packed width
    // because of row padding.
    const std::size_t stride = std::size_t(img.bytes_per_row());
    // renderPage asks for rgb24, which takes the plain copy below; any other format is read as
    // 32-bit words.
    const bool rgb = img.format() == poppler::image::format_rgb24;
    parallelFor(0, h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto* src = reinterpret_cast<const std::uint8_t*>(data) + std::size_t(y) * stride;
            std::uint8_t* dst = bmp.mutableScanline(y);
            if (rgb) {
                std::memcpy(dst, src, std::size_t(w) * 3);
                continue;
            }
            // ARGB32 is stored as native-endian words: B, G, R, A bytes on little-endian.
            for (int x = 0; x < w; ++x, src += 4, dst += 3) {
                std::uint32_t v;
                std::memcpy(&v, src, 4);
                // Example on little-endian: bytes B=10, G=20, R=30, A=255 read as 0xFF1E140A, so
                // >>16 gives 30 for red, >>8 gives 20 for green and the low byte gives 10 for
                // blue; alpha is dropped.
                dst[0] = std::uint8_t(v >> 16);
                dst[1] = std::uint8_t(v >> 8);
                dst[2] = std::uint8_t(v);
            }
        }
    });
    return bmp;
}

// Each call loads the source and opens the document again; nothing is kept between pages.
DecodedImage renderPage(const ByteSource& source, int index) {
    const SourceBytes bytes(source, kMaxPdfBytes);
    const auto doc = openDocument(bytes);
    // `index` is zero-based but messages count from one: index 3 in a 2-page document reports "no
    // page 4 (it has 2)".
    if (index < 0 || index >= doc->pages())
        throw Error("The PDF document has no page " + std::to_string(index + 1) + " (it has "
            + std::to_string(doc->pages()) + ")");
    const std::unique_ptr<poppler::page> page(doc->create_page(index));
    if (!page)
        throw Error("Cannot read page " + std::to_string(index + 1) + " of the PDF document");
    const poppler::rectf box = page->page_rect();
    // Page sizes are in points (1/72 inch), so an A4 width of 595.276 pt becomes 595.276 * 150 /
    // 72 = 1240.16, rounded to 1240 pixels.
    double w = std::round(box.width() * kRenderDpi / 72),
           h = std::round(box.height() * kRenderDpi / 72);
    const auto turn = page->orientation();
    // For pages turned a quarter, width and height trade places, so the size checked below is that
    // of the turned page.
    if (turn == poppler::page::landscape || turn == poppler::page::seascape) std::swap(w, h);
    // The negated form also rejects NaN, which fails every comparison; the 1e9 bound keeps the
    // int64 conversion below in range.
    if (!(w >= 1 && h >= 1 && w < 1e9 && h < 1e9)) throw Error("The PDF page has an invalid size");
    // The size is checked before rendering allocates any pixels.
    Plane::checkSize(std::int64_t(w), std::int64_t(h));
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_rgb24);
    // The same resolution as the size estimate above, so the rendered image matches the size that
    // was checked.
    const poppler::image img = renderer.render_page(page.get(), kRenderDpi, kRenderDpi);
    if (!img.is_valid() || img.width() <= 0 || img.height() <= 0)
        throw Error("Cannot render page " + std::to_string(index + 1) + " of the PDF document");
    DecodedImage out;
    out.bitmap = toBitmap(img);
    // Recording the render resolution keeps the physical size: 1240 pixels at 150 dpi is 8.27
    // inches, the A4 width.
    out.bitmap.setDpi(kRenderDpi, kRenderDpi);
    return out;
}

class PdfCodec final : public Codec {
public:
    std::string name() const override { return "PDF"; }
    std::vector<std::string> extensions() const override { return { ".pdf" }; }
    bool matches(std::span<const std::uint8_t> head) const override {
        // Only the five-byte header signature is compared; the rest of the file is checked when it
        // is opened.
        return head.size() >= 5 && std::memcmp(head.data(), "%PDF-", 5) == 0;
    }
    DecodedImage read(const ByteSource& source, const ReadOptions& options) const override {
        // `pageIndex` is passed through unchanged; renderPage checks its range.
        return renderPage(source, options.pageIndex);
    }
    int pageCount(const ByteSource& source) const override {
        const SourceBytes bytes(source, kMaxPdfBytes);
        // The document is destroyed at the end of this statement, before `bytes`, which it reads
        // from.
        return openDocument(bytes)->pages();
    }
    void write(ByteSink& sink, const Bitmap& bitmap, const FormatParams& params,
        const Metadata&) const override {
        // A positive resolution in `params` overrides the bitmap's; otherwise the bitmap's is
        // used, and placeOnPage treats a non-positive result as 72.
        const double dpiX = params.dpiX > 0 ? params.dpiX : bitmap.dpiX();
        const double dpiY = params.dpiY > 0 ? params.dpiY : bitmap.dpiY();
        writeImagePdf(sink, bitmap,
            placeOnPage(bitmap.width(), bitmap.height(), dpiX, dpiY, params.pdfPaperSize));
    }
};

} // namespace

// Each call creates a new codec instance.
std::shared_ptr<const Codec> makePdfCodec() {
    return std::make_shared<PdfCodec>();
}

} // namespace ie::io

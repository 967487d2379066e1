/*
 * Writes a project's variants as image files. exportProject picks the variants, names each target
 * from the base name and version name, asks before overwriting, and calls exportVariant. That
 * either saves a layered PSD through exportLayered or saves a flattened image through exportImage.
 * Both paths start from exportLayers' adjusted copy of the stack and resize by the same
 * requested-size rule.
 */
#include "ProjectExport.h"

#include "MergedImage.h"
#include "ProjectStreamPosition.h"
#include "TargetNames.h"
#include "imaging/Error.h"
#include "imaging/Resample.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "layers/LayeredPsd.h"
#include "layers/PolylineLayer.h"

#include <cmath>
#include <filesystem>

namespace vst::project {

namespace {

bool unsafeChar(QChar c) {
    static const QString kUnsafe = QStringLiteral("/\\:*?\"<>|");
    // Control characters below 32, DEL and the listed characters count as unsafe in file names.
    return c.unicode() < 32 || c.unicode() == 127 || kUnsafe.contains(c);
}

// The size the export asks for: pixels, or per cent of the image. Percentages round halves up
// (1001 pixels at 50 % give 501), unlike the ties-to-even rounding elsewhere.
std::pair<int, int> requestedSize(const ExportOptions& o, int w, int h) {
    if (o.sizeType == 1)
        return { int(std::round(w * o.width / 100.0)), int(std::round(h * o.height / 100.0)) };
    // Pixel sizes use nearbyint, which under the default rounding mode sends halves to even.
    return { int(std::nearbyint(o.width)), int(std::nearbyint(o.height)) };
}

// Every layer's box scaled, so the stack shows at the new canvas size; the pixels are resampled
// when the layers are drawn into the file.
void scaleLayers(ie::LayerStack& layers, int width, int height) {
    const double sx = double(width) / layers.canvasWidth(),
                 sy = double(height) / layers.canvasHeight();
    for (const auto& l : layers.layers()) {
        l->x *= sx;
        l->y *= sy;
        l->width *= sx;
        l->height *= sy;
    }
    // The background's box is set to exactly the requested size rather than to a scaled product.
    layers.background().width = width;
    layers.background().height = height;
}

// Longest file name the file systems we write to accept, in bytes of UTF-8.
constexpr int kMaxNameBytes = 255;

// `stem` + `extension`, the stem cut to fit the longest file name; a cut name ends in "~" and
// the variant's number, so two long names sharing their start stay apart.
QString fittingFileName(const QString& stem, const QString& extension, int index) {
    const auto bytes = [](const QString& s) { return int(s.toUtf8().size()); };
    if (bytes(stem) + bytes(extension) <= kMaxNameBytes) return stem + extension;
    const QString mark = "~" + QString::number(index);
    QString cut = stem;
    // A low surrogate at the end is chopped together with its high surrogate, so a pair is never
    // split. For example, a 300-byte stem with ".jpg" and index 2 is cut to 249 bytes, and "~2"
    // plus ".jpg" bring it to 255.
    while (!cut.isEmpty() && bytes(cut) + bytes(mark) + bytes(extension) > kMaxNameBytes)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    return cut + mark + extension;
}

void exportVariant(const Variant& variant, const ExportOptions& o, const std::string& target) {
    ProjectStreamPosition = 0;
    if (exportKeepsLayers(ie::io::extensionOf(target)))
        exportLayered(variant, o, target);
    else
        ie::io::saveImage(target, exportImage(variant, o), o.params);
}

} // namespace

bool exportKeepsLayers(const std::string& extension) {
    return extension == ".psd" || extension == ".psb";
}

QString safeFileNamePart(const QString& name) {
    // "." and ".." become "_" and "__", since those names refer to folders. An empty name stays
    // empty.
    if (name == u"." || name == u"..") return QString(name.size(), u'_');
    QString out = name;
    for (auto& c : out)
        if (unsafeChar(c)) c = u'_';
    return out;
}

std::string exportTarget(const ExportOptions& o, int index, const QString& versionName) {
    QString stem = safeFileNamePart(QString::fromStdString(o.baseName));
    // Only index 0 keeps the bare base name. Base "photo", index 1 and version "B/W" give the stem
    // "photo_B_W".
    if (index > 0) stem += u'_' + safeFileNamePart(versionName);
    const QString file = fittingFileName(stem, QString::fromStdString(o.extension), index);
    return (std::filesystem::path(o.folder) / file.toStdString()).string();
}

ie::LayerStack exportLayers(const Variant& variant) {
    ie::LayerStack layers = variant.layers();
    // Path polylines are hidden, so they don't show in the written file.
    for (const auto& l : layers.layers())
        if (l->kind() == ie::LayerKind::Polyline
            && static_cast<const ie::PolylineLayer&>(*l).isPath)
            l->visible = false;
    if (layers.count() > 1 && layers.layer(1).isMask) {
        const ie::Layer& bg = layers.background();
        const ie::PixelFormat format = bg.kind() == ie::LayerKind::Image
            ? static_cast<const ie::ImageLayer&>(bg).bitmap.pixelFormat()
            : ie::PixelFormat::Rgb24;
        ie::Bitmap clear(layers.canvasWidth(), layers.canvasHeight(),
            format == ie::PixelFormat::Rgba32 ? format : ie::PixelFormat::Rgb24);
        // Both branches end with an alpha plane, and filling with alpha 0 makes the base fully
        // transparent white.
        if (format != ie::PixelFormat::Rgba32) clear.addAlphaPlane(0);
        clear.fill({ 255, 255, 255, 0 });
        auto base = std::make_unique<ie::ImageLayer>(std::move(clear));
        // Unlocks the old background before it moves up to index 1.
        layers.background().locked = false;
        layers.insert(0, std::move(base));
    }
    return layers;
}

void exportLayered(const Variant& variant, const ExportOptions& o, const std::string& target) {
    ie::LayerStack layers = exportLayers(variant);
    if (!o.keepSize) {
        const auto [w, h] = requestedSize(o, layers.canvasWidth(), layers.canvasHeight());
        if (w <= 0 || h <= 0) throw ie::Error("The export size must be at least 1 x 1 pixel");
        if (w != layers.canvasWidth() || h != layers.canvasHeight()) scaleLayers(layers, w, h);
    }
    ie::io::FormatParams params = o.params;
    // A resolution of 0 or less in the parameters means the document's resolution is used.
    if (params.dpiX <= 0) params.dpiX = variant.document->dpiX;
    if (params.dpiY <= 0) params.dpiY = variant.document->dpiY;
    ie::saveLayeredPsd(target, layers, params);
}

ie::Bitmap exportImage(const Variant& variant, const ExportOptions& o) {
    ie::Bitmap bmp = mergedImage(exportLayers(variant));
    bmp.setDpi(variant.document->dpiX, variant.document->dpiY);
    if (o.keepSize) return bmp;
    const auto [w, h] = requestedSize(o, bmp.width(), bmp.height());
    if (w <= 0 || h <= 0) throw ie::Error("The export size must be at least 1 x 1 pixel");
    // An unchanged size returns the merged bitmap as it is, without resampling.
    if (w == bmp.width() && h == bmp.height()) return bmp;
    ie::Bitmap out = ie::resample(bmp, w, h, ie::ResampleFilter::WICCubicHQ);
    // The resampled bitmap is given the document's resolution too.
    out.setDpi(variant.document->dpiX, variant.document->dpiY);
    return out;
}

std::vector<std::string> exportProject(
    const std::vector<Variant>& variants, const ExportOptions& o) {
    if (!std::filesystem::is_directory(o.folder))
        throw ie::Error("Cannot export into \"" + o.folder + "\": the folder does not exist");
    std::vector<std::string> written;
    std::string failures;
    for (int i = 0; i < int(variants.size()); ++i) {
        // Index 0 is the default variant; every other index follows otherVariants.
        if (i == 0 ? !o.defaultVariant : !o.otherVariants) continue;
        std::string target = exportTarget(o, i, variants[i].VersionName);
        if (o.keepBoth) target = keepBothTarget(QString::fromStdString(target)).toStdString();
        std::error_code ec;
        // The error_code form keeps exists from throwing. The overwrite callback is asked only
        // when the file exists and a callback is set, and a false answer skips this variant.
        if (std::filesystem::exists(target, ec) && o.overwrite && !o.overwrite(target)) continue;
        // One variant that can't be written doesn't keep the others from being written.
        try {
            exportVariant(variants[i], o, target);
            written.push_back(target);
        } catch (const ie::Error& e) {
            // ie::Error messages are kept as they are; other exceptions get "Cannot save" and the
            // target in front.
            failures += std::string(failures.empty() ? "" : "\n") + e.what();
        } catch (const std::exception& e) {
            failures += std::string(failures.empty() ? "" : "\n") + "Cannot save " + target + ": "
                + e.what();
        }
    }
    // When any variant failed, this throws, so the caller gets no list of the files that were
    // written.
    if (!failures.empty()) throw ie::Error(failures);
    return written;
}

} // namespace vst::project

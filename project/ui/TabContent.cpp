/*
 * Decides what a file name opens and loads it. Project files are recognised by extension, and
 * image pages go through the image loader with the RAW parameters. Also builds new blank bitmaps
 * filled by body type, with a default resolution when none is given.
 */
#include "project/ui/TabContent.h"

#include "document/Document.h"
#include "imaging/Error.h"
#include "io/ImageIO.h"
#include "project/ProjectFile.h"

#include <QFileInfo>
#include <algorithm>

namespace vst::project {

bool isProjectFileName(const QString& name) {
    return name.endsWith(".vstl", Qt::CaseInsensitive);
}

bool isRawFileName(const QString& name) {
    static const QString kRaw = "*.crw;*.cr2;*.cr3;*.dng;*.nef;*.raw;*.raf;*.x3f;*.orf;*.srf;*.mrw;"
                                "*.dcr;*.bay;*.pef;*.sr2;*.arw;*.kdc;*.mef;*.3fr;*.k25;*.erf;*.cam;"
                                "*.cs1;*.dc2;*.dcs;*.fff;*.mdc;*.mos;*.nrw;*.ptx;*.pxn;*.rdc;*.rw2;"
                                "*.rwl;*.iiq;*.srw;";
    const QString suffix = QFileInfo(name).suffix();
    // The lowercased suffix, wrapped as "*.ext;", is looked up in the list, so "nef" matches but
    // "ne" does not. A name without a suffix is never RAW.
    return !suffix.isEmpty() && kRaw.contains("*." + suffix.toLower() + ";", Qt::CaseInsensitive);
}

std::vector<Variant> loadTabContent(
    const QString& name, int pageIndex, const ie::io::RawParams& raw) {
    // A project file ignores pageIndex and raw.
    if (isProjectFileName(name)) return loadProject(name.toStdString());
    ie::io::LoadOptions options;
    options.raw = raw;
    // A negative page index loads the first page.
    options.pageIndex = std::max(0, pageIndex);
    ie::io::LoadedImage loaded = ie::io::loadImage(name.toStdString(), options);
    auto doc = std::make_unique<ie::Document>(std::move(loaded.bitmap));
    doc->metadata = std::move(loaded.metadata);
    doc->fileName = name;
    std::vector<Variant> out;
    // The image becomes the only variant, with the image file as its file name.
    out.emplace_back(std::move(doc));
    out.back().TheFileName = name;
    return out;
}

std::unique_ptr<ie::Document> newBlankDocument(
    int width, int height, int bodyType, const QColor& custom, int dpi) {
    // Zero or negative sizes are rejected before any allocation.
    if (width <= 0 || height <= 0) throw ie::Error("The new image has no size");
    // Only the transparent body gets an alpha channel; white and custom bodies use 24-bit RGB.
    ie::Bitmap bmp(width, height, bodyType == 0 ? ie::PixelFormat::Rgba32 : ie::PixelFormat::Rgb24);
    // Any bodyType other than 0 or 1 takes the custom colour, fully opaque.
    if (bodyType == 0)
        bmp.fill(ie::Rgba { 255, 255, 255, 0 });
    else if (bodyType == 1)
        bmp.fill(ie::Rgba { 255, 255, 255, 255 });
    else
        bmp.fill(ie::Rgba { std::uint8_t(custom.red()), std::uint8_t(custom.green()),
            std::uint8_t(custom.blue()), 255 });
    // A dpi of zero or less falls back to 72; for example, dpi 0 gives 72 x 72.
    const int resolution = dpi > 0 ? dpi : 72;
    bmp.setDpi(resolution, resolution);
    return std::make_unique<ie::Document>(std::move(bmp));
}

} // namespace vst::project

/*
 * Lists brush tips and textures from two folders and resolves entries back to files. populate
 * builds the tip list from the three built-in names followed by folder entries that do not clash
 * with them, and builds the texture list from its own folder alone. entriesOf yields the base
 * names of jpg files, then of png files, and drops any later name that matches an earlier one
 * regardless of case. fileIn resolves an entry by trying the same extensions in the same order,
 * and loadResampled reads a file, converts it and resamples it, giving nothing on any failure.
 */
#include "tools/BrushLibrary.h"

#include "imaging/Convert.h"
#include "imaging/Resample.h"
#include "io/ImageIO.h"

#include <QDir>
#include <QFileInfo>

namespace vst::tools {

namespace {

const QStringList& builtInShapes() {
    static const QStringList names { "Circle", "Rectangle", "Round Rect" };
    return names;
}

const QStringList& extensions() {
    static const QStringList ext { "jpg", "png" };
    return ext;
}

QStringList entriesOf(const QString& folder) {
    QStringList names;
    // NoSort keeps directory order; a missing or empty folder path gives an empty list.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::NoSort);
    // Extension is the outer loop, so every jpg name comes before any png name: "a.png" and
    // "b.jpg" give b, then a.
    for (const QString& ext : extensions())
        for (const QFileInfo& f : files)
            if (f.suffix().compare(ext, Qt::CaseInsensitive) == 0
                && !names.contains(f.completeBaseName(), Qt::CaseInsensitive))
                names << f.completeBaseName();
    return names;
}

} // namespace

BrushLibrary::BrushLibrary(QString shapesFolder, QString texturesFolder)
    : m_shapesFolder(std::move(shapesFolder))
    , m_texturesFolder(std::move(texturesFolder)) {
    populate();
}

void BrushLibrary::populate() {
    m_shapes = builtInShapes();
    for (const QString& name : entriesOf(m_shapesFolder))
        if (!isBuiltInShape(name)) m_shapes << name;
    m_textures = entriesOf(m_texturesFolder);
}

bool BrushLibrary::isBuiltInShape(const QString& name) {
    return builtInShapes().contains(name, Qt::CaseInsensitive);
}

QString BrushLibrary::fileIn(const QString& folder, const QString& name) {
    // A default-constructed library has empty folders, so every lookup gives an empty path.
    if (folder.isEmpty() || name.isEmpty()) return {};
    for (const QString& ext : extensions()) {
        // jpg is tried first, so when both files exist the jpg is returned.
        const QString path = folder + "/" + name + "." + ext;
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

QString BrushLibrary::shapeFile(const QString& name) const {
    return fileIn(m_shapesFolder, name);
}

QString BrushLibrary::textureFile(const QString& name) const {
    return fileIn(m_texturesFolder, name);
}

// Sizes are clamped to at least 1, and any exception from loading, conversion or resampling
// becomes nullopt.
std::optional<ie::Bitmap> BrushLibrary::loadResampled(const QString& file, int width, int height) {
    if (file.isEmpty()) return std::nullopt;
    try {
        // Every result is converted to Rgb24 before resampling, whatever the file's format.
        const ie::Bitmap rgb
            = ie::convertTo(ie::io::loadImage(file.toStdString()).bitmap, ie::PixelFormat::Rgb24);
        return ie::resample(
            rgb, std::max(1, width), std::max(1, height), ie::ResampleFilter::WICCubicHQ);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vst::tools

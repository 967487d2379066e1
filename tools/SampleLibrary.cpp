/*
 * Manages a library folder whose direct sub-folders are categories of sample files, either images
 * or .vstl layer-stream projects. Placing a sample routes by extension. An image becomes one
 * centred image layer. A project is read into a copy of the stack and appended without its
 * background, and only a complete read replaces the caller's stack. Saving writes a temporary file
 * beside the target and renames it into place. The category commands go through checkCategoryName
 * and categoryFolder so they act only on folders directly inside the library.
 */
#include "tools/SampleLibrary.h"

#include "adjust/LayerPreparation.h"
#include "dialogs/NaturalOrder.h"
#include "dialogs/ThumbnailMaker.h"
#include "imaging/Error.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ProjectStreamPosition.h"
#include "stream/LayerStream.h"
#include "tools/NameRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

namespace vst::tools {

namespace {

bool isProjectFile(const QString& file) {
    // Compares only the last suffix, case-insensitively: "a.VSTL" counts and "a.vstl.png" does
    // not.
    return QFileInfo(file).suffix().toLower() == u"vstl";
}

void placeImage(ie::LayerStack& layers, const QString& file) {
    // If loading throws, nothing has been added to the stack yet.
    auto layer = std::make_unique<ie::ImageLayer>(ie::io::loadImage(file.toStdString()).bitmap);
    layer->name = QFileInfo(file).completeBaseName();
    // Centred on the canvas, where the user looks, rather than in a corner.
    if (!layers.isEmpty()) {
        // A 300-wide image on a 1000-wide canvas gets x = floor(700 / 2) = 350; an image wider
        // than the canvas gets a negative offset. On an empty stack the default position stays.
        layer->x = std::floor((layers.canvasWidth() - layer->bitmap.width()) / 2.0);
        layer->y = std::floor((layers.canvasHeight() - layer->bitmap.height()) / 2.0);
    }
    const int index = layers.add(std::move(layer));
    // The format correction takes the layer's stack index, so it runs after add.
    adjust::correctPixelFormatOfLayer(layers, index);
}

void placeProject(ie::LayerStack& layers, const QString& file) {
    // Into a copy, so a damaged sample leaves none of its layers behind.
    ie::LayerStack merged = layers;
    // n is the count before reading, so the sample's layers start at index n and the first of them
    // is its background.
    const int n = merged.count();
    // Reset to 0 before the stream read, as saveSample does before writing.
    project::ProjectStreamPosition = 0;
    ie::readLayerStreamFile(file.toStdString(), 0, merged, nullptr, ie::LayerReadMode::Append);
    // A stream that appends nothing is treated as damaged, and the caller's stack is left
    // untouched.
    if (merged.count() <= n) throw ie::Error("The sample holds no layers");
    // The sample's own background goes; a mask just above it stays a mask.
    merged.remove(n);
    // highest is the largest groupIndex among the existing layers above the background. With
    // existing groups up to 3, the sample's groups 1 and 2 become 4 and 5, and values below 1 stay
    // as they are.
    int highest = 0;
    for (int i = 1; i < n; ++i)
        highest = std::max(highest, merged.layer(i).groupIndex);
    for (int i = n; i < merged.count(); ++i) {
        ie::Layer& layer = merged.layer(i);
        // Every placed layer is unlocked and converted to the stack's pixel format.
        layer.locked = false;
        if (layer.groupIndex >= 1) layer.groupIndex += highest;
        adjust::correctPixelFormatOfLayer(merged, i);
    }
    // The caller's stack is replaced only once every step has succeeded.
    layers = std::move(merged);
}

// Larger images reduced, smaller ones stretched, so every sample fills its cell.
QImage fitted(const QImage& image, int side) {
    // A null image, or one whose longer side already equals side, is returned as it is. Otherwise
    // the longer side becomes side: at side 100, 400x200 gives 100x50 and 50x20 gives 100x40.
    if (image.isNull() || std::max(image.width(), image.height()) == side) return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A name that can only mean an entry directly inside the library.
bool isDirectChild(const QString& name) {
    // Beyond isPlainEntryName, names with leading or trailing whitespace are refused.
    return isPlainEntryName(name) && name == name.trimmed();
}

} // namespace

QStringList sampleCategoryNames(const QString& library) {
    return QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QStringList sampleFiles(const QString& categoryFolder) {
    QStringList files;
    for (const QFileInfo& f : QDir(categoryFolder).entryInfoList(QDir::Files, QDir::Unsorted))
        files << f.absoluteFilePath();
    const dialogs::NaturalOrder order;
    // Sorts by file name alone, compared with NaturalOrder, rather than by the full path.
    std::sort(files.begin(), files.end(), [&order](const QString& a, const QString& b) {
        return order(QFileInfo(a).fileName(), QFileInfo(b).fileName());
    });
    return files;
}

QString sampleProjectPath(const QString& categoryFolder, const QString& name) {
    return QDir(categoryFolder).filePath(name + ".vstl");
}

void placeSample(ie::LayerStack& layers, const QString& file) {
    if (isProjectFile(file))
        placeProject(layers, file);
    else
        placeImage(layers, file);
}

void saveSample(const QString& path, const ie::LayerStack& layers, const QString& description) {
    // A temporary file beside the target, renamed over it only when complete.
    QTemporaryFile temporary(QFileInfo(path).absolutePath() + "/.sample-XXXXXX");
    // open creates the file and takes a unique name; it is closed again because the stream writer
    // works by path.
    if (!temporary.open()) throw ie::Error("Could not write " + path.toStdString());
    temporary.close();
    project::ProjectStreamPosition = 0;
    ie::LayerStreamOptions options;
    options.description = description;
    ie::writeLayerStreamFile(temporary.fileName().toStdString(), 0, layers, options);
    // The old sample is removed first because QFile renames do not overwrite an existing file.
    QFile::remove(path);
    if (!temporary.rename(path)) throw ie::Error("Could not write " + path.toStdString());
    // After the rename, auto-removal is switched off so the destructor keeps the saved sample; if
    // anything before it throws, the temporary file is removed.
    temporary.setAutoRemove(false);
}

LibraryNameCheck checkCategoryName(
    const QString& library, const QString& name, const QString& current) {
    // Checks run in order: blank, then an invalid form, then a case-insensitive clash with another
    // category. The category being renamed does not clash with itself, so renaming "Trees" to
    // "trees" is accepted.
    if (name.trimmed().isEmpty()) return LibraryNameCheck::Empty;
    if (!isDirectChild(name)) return LibraryNameCheck::InvalidCharacters;
    for (const QString& existing : sampleCategoryNames(library))
        if (existing.toLower() == name.toLower() && existing != current)
            return LibraryNameCheck::Taken;
    return LibraryNameCheck::Accepted;
}

QString categoryFolder(const QString& library, const QString& name) {
    // Three tests: the name has no path form, the entry is a real folder and not a symbolic link,
    // and its canonical parent equals the library's canonical path.
    if (!isDirectChild(name)) return {};
    const QFileInfo folder(QDir(library).filePath(name));
    if (!folder.isDir() || folder.isSymLink()) return {};
    // Resolved, it must still sit directly in the library.
    if (QFileInfo(folder.canonicalFilePath()).absolutePath()
        != QFileInfo(library).canonicalFilePath())
        return {};
    return folder.absoluteFilePath();
}

bool addCategory(const QString& library, const QString& name) {
    if (checkCategoryName(library, name) != LibraryNameCheck::Accepted) return false;
    return QDir(library).mkdir(name);
}

bool renameCategory(const QString& library, const QString& from, const QString& to) {
    const QString folder = categoryFolder(library, from);
    // from must name an existing category folder, and to must pass the checks with from as the
    // current name.
    if (folder.isEmpty() || checkCategoryName(library, to, from) != LibraryNameCheck::Accepted)
        return false;
    return QDir(library).rename(from, to);
}

bool removeCategory(const QString& library, const QString& name) {
    const QString folder = categoryFolder(library, name);
    // removeRecursively deletes the folder with every sample in it.
    return !folder.isEmpty() && QDir(folder).removeRecursively();
}

bool renameSample(const QString& path, const QString& newName) {
    const QFileInfo file(path);
    // The new name is trimmed, whereas padded category names are refused.
    const QString name = newName.trimmed();
    if (!isPlainEntryName(name)) return false;
    // Keeps only the last suffix: renaming "a.b.png" to "c" gives "c.png", and a file without a
    // suffix gets none.
    const QString suffix = file.suffix().isEmpty() ? QString() : "." + file.suffix();
    const QString target = file.dir().filePath(name + suffix);
    // Renaming to the same path counts as success without touching the file.
    if (target == file.absoluteFilePath()) return true;
    // An existing entry of that name is never overwritten.
    if (QFileInfo::exists(target)) return false;
    return QFile::rename(path, target);
}

QImage sampleThumbnail(const QString& path, int side) {
    // Non-project files take makeThumbnail directly, outside the try block.
    if (!isProjectFile(path)) return fitted(dialogs::makeThumbnail(path, side), side);
    // For a project, any exception while reading its header or building its thumbnail yields a
    // null image.
    try {
        const ie::LayerStreamHeader header = ie::readLayerStreamHeaderFile(path.toStdString(), 0);
        if (!header.thumbnailJpeg.empty())
            return fitted(dialogs::thumbnailOfBytes(header.thumbnailJpeg, side), side);
        // A stream without a thumbnail: its merged image, as the general loader gives it.
        return fitted(dialogs::makeThumbnail(path, side), side);
    } catch (...) {
        return {};
    }
}

} // namespace vst::tools

// The brush tip and texture libraries: image files in the samples folder, listed by name.
#pragma once

#include "imaging/Bitmap.h"

#include <QStringList>
#include <optional>

namespace vst::tools {

/// The entries of `brushes_shapes` and `brushes_textures`. Tip names start with the three
/// built-in tips; files are listed by name without extension (JPEG first, then PNG), directory
/// order.
class BrushLibrary {
public:
    BrushLibrary() = default;
    BrushLibrary(QString shapesFolder, QString texturesFolder);

    /// Lists the folders again (built once at start; tests call it after changing them).
    void populate();
    const QStringList& shapes() const { return m_shapes; }
    const QStringList& textures() const { return m_textures; }
    const QString& shapesFolder() const { return m_shapesFolder; }
    const QString& texturesFolder() const { return m_texturesFolder; }

    /// True for "Circle", "Rectangle" and "Round Rect".
    static bool isBuiltInShape(const QString& name);
    /// The file of a tip or texture entry, empty when it is not there (any more).
    QString shapeFile(const QString& name) const;
    QString textureFile(const QString& name) const;
    /// The file loaded and resampled to width x height; none when missing or unreadable.
    static std::optional<ie::Bitmap> loadResampled(const QString& file, int width, int height);

private:
    static QString fileIn(const QString& folder, const QString& name);
    QString m_shapesFolder, m_texturesFolder;
    QStringList m_shapes, m_textures;
};

} // namespace vst::tools

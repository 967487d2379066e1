/*
 * Adds image files and projects as new layers on top of a stack. placeFiles sends each file by its
 * suffix to placeProject or placeImage, catches any std::exception per file, and collects the
 * failures. At the end it clears every layer's selection.
 */
#include "PlaceFiles.h"

#include "ProjectStreamPosition.h"
#include "imaging/Convert.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "stream/LayerStream.h"

#include <QFileInfo>
#include <optional>

namespace vst::project {

namespace {

// The pixel format new image layers take so they merge and paint like the background.
std::optional<ie::PixelFormat> backgroundFormat(const ie::LayerStack& layers) {
    // Without an image background there is no conversion, and the loaded bitmap keeps its own
    // format.
    if (layers.isEmpty() || layers.background().kind() != ie::LayerKind::Image) return {};
    return static_cast<const ie::ImageLayer&>(layers.background()).bitmap.pixelFormat();
}

void placeImage(ie::LayerStack& layers, const QString& file) {
    ie::Bitmap bitmap = ie::io::loadImage(file.toStdString()).bitmap;
    if (const auto format = backgroundFormat(layers); format && *format != bitmap.pixelFormat())
        bitmap = ie::convertTo(bitmap, *format);
    auto layer = std::make_unique<ie::ImageLayer>(std::move(bitmap));
    // completeBaseName drops only the last suffix, so "a.b.png" names the layer "a.b".
    layer->name = QFileInfo(file).completeBaseName();
    layers.add(std::move(layer));
}

void placeProject(ie::LayerStack& layers, const QString& file) {
    // Read into a copy, so a damaged project leaves no half of its layers behind.
    ie::LayerStack merged = layers;
    // The shared stream position is reset to 0 before each read.
    ProjectStreamPosition = 0;
    ie::readLayerStreamFile(file.toStdString(), 0, merged, nullptr, ie::LayerReadMode::Append);
    layers = std::move(merged);
}

} // namespace

QStringList placeFiles(ie::LayerStack& layers, const QStringList& files) {
    QStringList failed;
    for (const QString& file : files) {
        try {
            // The suffix is lower-cased, so "x.VSTL" also loads as a project.
            if (QFileInfo(file).suffix().toLower() == u"vstl")
                placeProject(layers, file);
            else
                placeImage(layers, file);
        } catch (const std::exception&) {
            failed.append(file);
        }
    }
    // The selection is cleared on every layer, including the layers that were there before the
    // call.
    for (int i = 0; i < layers.count(); ++i)
        layers.layer(i).selected = false;
    return failed;
}

} // namespace vst::project

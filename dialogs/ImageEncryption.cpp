/*
 * Encrypts and decrypts the pixels of the background image layer with a password, each as one undo
 * step. Both go through a helper that applies the change to a copy of the bitmap and commits it
 * only when the change returns without throwing.
 */
#include "dialogs/ImageEncryption.h"

#include "imaging/Error.h"
#include "layers/ImageLayer.h"
#include "proc/hidden/Encryption.h"

#include <functional>

namespace vst::dialogs {

namespace {

ie::ImageLayer& backgroundImage(ie::Document& doc) {
    auto* layer = doc.layers().isEmpty()
        ? nullptr
        : dynamic_cast<ie::ImageLayer*>(&doc.layers().background());
    // Throws when the document has no layers or its background is not an image layer.
    if (!layer) throw ie::Error("The image has no background layer to encrypt.");
    return *layer;
}

// The change runs on a copy first, so a refusal leaves the variant and its history untouched.
void changeBackground(
    ie::Document& doc, const QString& caption, const std::function<void(ie::Bitmap&)>& change) {
    ie::ImageLayer& layer = backgroundImage(doc);
    ie::Bitmap changed = layer.bitmap;
    change(changed);
    ie::UndoTransaction step(doc, caption);
    layer.bitmap = std::move(changed);
    step.commit();
}

} // namespace

void encryptImage(ie::Document& doc, const QString& password, const QString& caption) {
    // The password is handed on as its UTF-8 bytes, unchanged.
    const std::string key = password.toStdString();
    changeBackground(doc, caption, [&](ie::Bitmap& b) { ie::proc::encryptPixels(b, key); });
}

void decryptImage(ie::Document& doc, const QString& password, const QString& caption) {
    const std::string key = password.toStdString();
    changeBackground(doc, caption, [&](ie::Bitmap& b) { ie::proc::decryptPixels(b, key); });
}

bool isImageEncrypted(const ie::Document& doc) {
    if (doc.layers().isEmpty()) return false;
    const auto* layer = dynamic_cast<const ie::ImageLayer*>(&doc.layers().background());
    // Missing layers or a non-image background count as not encrypted, without throwing.
    return layer && ie::proc::isEncrypted(layer->bitmap);
}

} // namespace vst::dialogs

/*
 * Variant owns its document through a unique_ptr that every constructor fills, so document is
 * never null. Copying makes a fresh document and assigns the other's into it, beside copies of the
 * names and layer settings.
 */
#include "Variant.h"

namespace vst::project {

Variant::Variant()
    : document(std::make_unique<ie::Document>()) { }

Variant::Variant(std::unique_ptr<ie::Document> doc)
    : document(doc ? std::move(doc) : std::make_unique<ie::Document>()) { }

Variant::Variant(const Variant& other)
    : document(std::make_unique<ie::Document>())
    , VersionName(other.VersionName)
    , TheFileName(other.TheFileName)
    , proposedFileName(other.proposedFileName)
    , LayersResizeAspectRatio(other.LayersResizeAspectRatio)
    , SnapToPos(other.SnapToPos)
    , LayersSnapDist(other.LayersSnapDist) {
    document->assign(*other.document);
}

Variant& Variant::operator=(const Variant& other) {
    // The copy is built before it is moved in, so a copy that throws leaves this variant
    // unchanged.
    if (this != &other) *this = Variant(other);
    return *this;
}

Variant::~Variant() = default;

} // namespace vst::project

// Small documents for the adjustment tests: a photo background with image and shape layers.
#pragma once

#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "support/TestImages.h"

#include <memory>

namespace adjust_test {

using namespace vst::test;

inline ie::ImageLayer& imageAt(ie::Document& doc, int i) {
    return static_cast<ie::ImageLayer&>(doc.layers().layer(i));
}

/// A 24 x 16 photo background, an 8 x 8 image layer at (4, 4) and, when asked, a shape layer.
inline std::unique_ptr<ie::Document> twoLayerDocument(bool withShape = false) {
    auto doc = std::make_unique<ie::Document>(photoLike(24, 16));
    auto small = std::make_unique<ie::ImageLayer>(photoLike(8, 8));
    small->x = small->y = 4;
    doc->layers().add(std::move(small));
    if (withShape) {
        auto shape = std::make_unique<ie::ShapeLayer>();
        shape->width = shape->height = 6;
        shape->flip = ie::kFlipHorizontal;
        doc->layers().add(std::move(shape));
    }
    return doc;
}

} // namespace adjust_test

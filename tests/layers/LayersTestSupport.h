// A small layered document for the layer command tests.
#pragma once

#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "support/TestImages.h"

namespace vst::test {

/// A `side` x `side` white background "bg" and up to three opaque layers: "red" at (2, 2)
/// 6 x 6, "green" at (4, 4) 6 x 6, "blue" at (10, 4) 8 x 8. The background is current.
inline ie::Document layeredDocument(int layers = 3, int side = 20) {
    ie::Bitmap white(side, side, ie::PixelFormat::Rgb24);
    white.fill({ 255, 255, 255, 255 });
    ie::Document doc(std::move(white));
    doc.layers().background().name = "bg";
    struct Square {
        const char* name;
        ie::Rgba colour;
        int x, y, size;
    };
    const Square squares[] = { { "red", { 255, 0, 0, 255 }, 2, 2, 6 },
        { "green", { 0, 255, 0, 255 }, 4, 4, 6 }, { "blue", { 0, 0, 255, 255 }, 10, 4, 8 } };
    for (int i = 0; i < layers && i < 3; ++i) {
        ie::Bitmap px(squares[i].size, squares[i].size, ie::PixelFormat::Rgb24);
        px.fill(squares[i].colour);
        auto layer = std::make_unique<ie::ImageLayer>(std::move(px));
        layer->name = squares[i].name;
        layer->x = squares[i].x;
        layer->y = squares[i].y;
        doc.layers().add(std::move(layer));
    }
    doc.layers().setCurrentIndex(0);
    return doc;
}

} // namespace vst::test

// What an AI edit does to the layer it works on: the selection as a mask in the layer's pixels,
// clearing the selected area, baking the display size, the request's inputs, and writing the
// answer back.
#pragma once

#include "AiCommand.h"
#include "RequestPreparation.h"

#include "document/Document.h"
#include "imaging/Color.h"
#include "layers/ImageLayer.h"

namespace vst::ai {

/// The selection sampled over the layer's bitmap (Gray8, the bitmap's size; 255 fully
/// selected). The layer's box places the bitmap on the canvas; rotation is not taken into
/// account. Null when nothing is selected.
ie::Bitmap selectionInLayer(
    const ie::Selection& selection, const ie::Layer& layer, const ie::Bitmap& bitmap);

/// Fills the selected part of `bitmap` with `background` and, where the bitmap has alpha, makes
/// it transparent, each in proportion to the mask.
void clearSelectedArea(ie::Bitmap& bitmap, const ie::Bitmap& mask, ie::Rgba background);

/// Puts the layer's display size into its pixels (the box keeps its place).
void bakeLayerSize(ie::ImageLayer& layer);

/// The request's inputs: copies of the layer's pixels, the mask and the texts.
AiEditInput makeEditInput(
    AiCommand command, const AiDialogInputs& inputs, ie::Bitmap image, ie::Bitmap mask);

/// Replaces layer `index`'s pixels by `answer`, converted to the layer's pixel format (the alpha
/// plane of the answer kept), its box taking the answer's size. When the layer
/// grew by `growLeft`/`growUp` on the left or top, its content stays in place: the background
/// moves the other layers, any other layer moves its own box.
void writeAnswerIntoLayer(
    ie::Document& doc, int index, ie::Bitmap answer, int growLeft = 0, int growUp = 0);

} // namespace vst::ai

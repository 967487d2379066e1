// The Layers panel's property edits on the selected layers: blend operation, opacity, lock.
#pragma once

#include "layers/BlendOperation.h"

namespace ie {
class Document;
}

namespace vst::tools {

/// Sets the blend operation of every selected layer (the background included). Returns whether
/// any layer changed.
bool setOperationOfSelected(ie::Document& doc, ie::BlendOperation op);

/// Sets the opacity (0..1, clamped) of every selected layer. Returns whether any layer changed.
bool setOpacityOfSelected(ie::Document& doc, double opacity);

/// Locks or unlocks every selected layer above the background. Returns whether any changed.
bool setLockOfSelected(ie::Document& doc, bool locked);

} // namespace vst::tools

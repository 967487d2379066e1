/*
 * Applies one property to every selected layer through forSelected, which reports whether any
 * layer's value actually changed.
 */
#include "LayerPropertyEdits.h"

#include "document/Document.h"

#include <algorithm>

namespace vst::tools {

namespace {

// Applies `set` to every selected layer from `first` up; true when any returned a change.
template <typename Set> bool forSelected(ie::Document& doc, int first, Set set) {
    bool changed = false;
    for (int i : doc.selectedLayers())
        if (i >= first) changed |= set(doc.layers().layer(i));
    return changed;
}

template <typename T> bool assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

} // namespace

bool setOperationOfSelected(ie::Document& doc, ie::BlendOperation op) {
    return forSelected(doc, 0, [&](ie::Layer& l) { return assign(l.blendOperation, op); });
}

bool setOpacityOfSelected(ie::Document& doc, double opacity) {
    // Clamped once before the loop: 1.5 is stored as 1.
    const double value = std::clamp(opacity, 0.0, 1.0);
    return forSelected(doc, 0, [&](ie::Layer& l) { return assign(l.opacity, value); });
}

bool setLockOfSelected(ie::Document& doc, bool locked) {
    // Starts at 1 so the background's lock is never touched.
    return forSelected(doc, 1, [&](ie::Layer& l) { return assign(l.locked, locked); });
}

} // namespace vst::tools

// One showing of the effects dialog: the layers as they were when it opened, brought back by
// Cancel or recorded as the undo step of OK.
#pragma once

#include "document/Document.h"

namespace vst::tools {

/// Takes the document's layers and selection when constructed (the dialog opening).
class EffectsSession {
public:
    explicit EffectsSession(ie::Document& doc);

    /// Puts the layers and selection back as they were at the start, keeping each layer's
    /// present selected state, and the modified flag as it was.
    void restore();
    /// Keeps the present layers and records one undo step `caption` that brings back the start
    /// state; marks the document modified.
    void commit(const QString& caption);

    ie::Document& document() const { return m_doc; }

private:
    ie::Document& m_doc;
    ie::LayerStack m_layers;
    ie::Selection m_selection;
    bool m_modified;
};

} // namespace vst::tools

/*
 * Snapshots the layers, selection and modified flag at construction. restore writes them back.
 * commit briefly swaps them in so saveUndo records the start state, then puts the present state
 * back.
 */
#include "EffectsSession.h"

#include <vector>

namespace vst::tools {

EffectsSession::EffectsSession(ie::Document& doc)
    : m_doc(doc)
    , m_layers(doc.layers())
    , m_selection(doc.selection())
    , m_modified(doc.isModified()) { }

void EffectsSession::restore() {
    // Selected ids are gathered before the overwrite, and then matched by id because indices can
    // differ between the two stacks; ids missing from the snapshot are dropped.
    std::vector<ie::Guid> selected;
    for (int i : m_doc.selectedLayers())
        selected.push_back(m_doc.layers().layer(i).id);
    m_doc.layers() = m_layers;
    m_doc.selection() = m_selection;
    ie::LayerStack& stack = m_doc.layers();
    for (int i = 0; i < stack.count(); ++i)
        stack.layer(i).selected = false;
    for (const ie::Guid& id : selected)
        if (const int i = stack.indexOf(id); i >= 0) stack.layer(i).selected = true;
    m_doc.setModified(m_modified);
}

void EffectsSession::commit(const QString& caption) {
    ie::LayerStack now = m_doc.layers();
    ie::Selection selection = m_doc.selection();
    // The step must bring back the layers as they were at the start, so it is taken from them.
    m_doc.layers() = m_layers;
    m_doc.selection() = m_selection;
    m_doc.saveUndo(caption);
    m_doc.layers() = std::move(now);
    m_doc.selection() = std::move(selection);
    m_doc.setModified(true);
}

} // namespace vst::tools

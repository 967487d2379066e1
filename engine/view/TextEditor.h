// The in-place editor of a text layer: an edit box over the layer on the view, in its font at
// the view's zoom.
#pragma once

#include "layers/Guid.h"

#include <QObject>
#include <QPointer>

#include <QTextEdit>

namespace ie {

class ImageView;
class TextLayer;

/// Opens over text layer `index` of the view's document: a plain editor for a headline, a rich
/// one for formatted text. The layer is hidden while the editor shows its text, so typing redraws
/// only the editor. close() (also on destruction) writes the text back as one undo step "Edit
/// Text" when it changed and shows the layer again. The view's textEditorActivated and
/// textEditorDeactivated are emitted.
class TextLayerEditor : public QObject {
public:
    TextLayerEditor(ImageView& view, int index);
    ~TextLayerEditor() override;

    QTextEdit* widget() const { return m_edit.data(); }
    bool isRich() const { return m_rich; }
    const Guid& layerId() const { return m_id; }
    /// Follows the layer's box after a zoom or scroll.
    void place();
    /// Writes the text back and removes the editor; false when it was closed already.
    bool close();

private:
    TextLayer* layer() const;

    QPointer<ImageView> m_view;
    QPointer<QTextEdit> m_edit; // goes with the view's viewport when the view is closed
    Guid m_id;
    bool m_rich = false;
    bool m_wasVisible = true;
    double m_fontPixels = 16;
};

} // namespace ie

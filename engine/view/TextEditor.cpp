/*
 * Edits a text layer in place. The constructor lays a QTextEdit over the layer's box in the
 * viewport, hides the layer, and re-places and rescales the editor on every viewChanged. close
 * writes the edited text back as one undo step when it has changed, restores the layer's
 * visibility and removes the editor. The destructor calls close, and any call after the first
 * returns false. The layer is found by id on each lookup, so a change in its index does not
 * matter, and a deleted layer is skipped.
 */
#include "view/TextEditor.h"

#include "document/Document.h"
#include "layers/PaintStyle.h"
#include "layers/TextLayer.h"
#include "view/ImageView.h"

#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace ie {

TextLayerEditor::TextLayerEditor(ImageView& view, int index)
    : m_view(&view) {
    // index must name a text layer; otherwise the dynamic_cast on a reference throws
    // std::bad_cast.
    auto& text = dynamic_cast<TextLayer&>(view.document()->layers().layer(index));
    m_id = text.id;
    m_rich = text.formattingEnabled;
    m_wasVisible = text.visible;
    // Keeping the size at 1 or more means place never sets a zero or negative pixel size.
    m_fontPixels = std::max(1, text.font.pixelSize());
    m_edit = new QTextEdit(view.viewport());
    m_edit->setObjectName("TextLayerEditor");
    m_edit->setAccessibleName(QStringLiteral("Text"));
    m_edit->setAcceptRichText(m_rich);
    m_edit->setFrameShape(QFrame::Box);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = m_edit->palette();
    // The rich editor is dark so every colour shows; the plain one shows the text's own colour.
    pal.setColor(QPalette::Base, m_rich ? QColor(0x2D, 0x31, 0x34) : QColor(0, 0, 0, 0));
    pal.setColor(QPalette::Text, toQColor(text.font.color));
    m_edit->setPalette(pal);
    m_edit->viewport()->setAutoFillBackground(m_rich);
    if (m_rich && !text.richText.isEmpty())
        m_edit->setHtml(text.richText);
    else
        m_edit->setPlainText(text.text);
    m_edit->setAlignment(text.alignment == TextAlign::Center ? Qt::AlignHCenter
            : text.alignment == TextAlign::Right             ? Qt::AlignRight
                                                             : Qt::AlignLeft);
    // The layer is hidden so its rendered text does not show beneath the editor's copy.
    text.visible = false;
    view.update();
    // Because the connection is made with this as context, it ends when the editor object is
    // destroyed.
    connect(&view, &ImageView::viewChanged, this, [this] { place(); });
    place();
    m_edit->show();
    m_edit->setFocus();
    m_edit->moveCursor(QTextCursor::End);
    emit view.textEditorActivated();
}

TextLayerEditor::~TextLayerEditor() {
    close();
}

TextLayer* TextLayerEditor::layer() const {
    if (!m_view || !m_view->document()) return nullptr;
    const int i = m_view->document()->layers().indexOf(m_id);
    return i < 0 ? nullptr : dynamic_cast<TextLayer*>(&m_view->document()->layers().layer(i));
}

void TextLayerEditor::place() {
    const TextLayer* text = layer();
    if (!text || !m_edit) return;
    const QRectF box(m_view->toViewport({ text->x, text->y }),
        m_view->toViewport({ text->x + text->width, text->y + text->height }));
    m_edit->setGeometry(box.toAlignedRect());
    QFont font = toQFont(text->font);
    // The stored pixel size follows the zoom. For example, 24 pixels at a scale of 0.5 gives 12,
    // and tiny scales clamp to 1.
    font.setPixelSize(std::max(1, int(std::lround(m_fontPixels * m_view->scale()))));
    m_edit->document()->setDefaultFont(font);
    // A zero margin starts the text at the box corner, where the layer draws it.
    m_edit->document()->setDocumentMargin(0);
}

bool TextLayerEditor::close() {
    if (!m_edit) return false;
    const QString plain = m_edit->toPlainText();
    // HTML is read only in rich mode; plain mode compares the plain text alone.
    const QString html = m_rich ? m_edit->toHtml() : QString();
    m_edit->hide();
    m_edit->deleteLater();
    // m_edit is cleared before the layer lookup, so later calls to close or place return early.
    m_edit = nullptr;
    TextLayer* text = layer();
    if (!text) return true;
    text->visible = m_wasVisible;
    // Unchanged text creates no undo step; the visibility restore above happens either way.
    if (plain != text->text || (m_rich && html != text->richText)) {
        UndoTransaction step(*m_view->document(), QStringLiteral("Edit Text"));
        text = layer();
        text->text = plain;
        if (m_rich) text->richText = html;
        text->touchModified();
        step.commit();
    }
    m_view->update();
    emit m_view->textEditorDeactivated();
    return true;
}

} // namespace ie

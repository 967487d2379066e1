// The tool panel above the editor: the tool buttons on the left, the zoom box on the right.
#pragma once

#include <QToolBar>

class QLineEdit;
class QToolButton;

namespace vst::app {

/// `PanelTop`. The zoom box `EdZoom` shows the active view's zoom; the drop-down beside it
/// offers the zoom presets.
class TopPanel : public QToolBar {
public:
    explicit TopPanel(QWidget* parent = nullptr);

    QLineEdit* EdZoom() const { return m_zoom; }
    /// Fills the drop-down beside the zoom box (the View menu's preset actions).
    void setZoomPresets(const QList<QAction*>& presets);
    /// Adds a tool button to the left group, after those added before.
    void addToolButton(QWidget* button);
    /// Texts in the current language.
    void translate();

private:
    QAction* m_spacer = nullptr;
    QLineEdit* m_zoom = nullptr;
    QToolButton* m_presets = nullptr;
};

} // namespace vst::app

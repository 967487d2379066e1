// The slider pop-ups beside the tool cards' numeric edits: one slider, the tip size pair, the
// angle.
#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace vst::tools {

/// A small window that closes when anything else is clicked (it is made once and reused).
class PopupForm : public QFrame {
public:
    explicit PopupForm(QWidget* parent);

protected:
    /// Shows the window at global `topLeft`, moved back onto the screen where it would leave it.
    void popUpAt(QPoint topLeft);
    /// Writes `value` as text into `edit`, which validates and applies it.
    static void writeInto(QLineEdit* edit, int value);
    bool m_skip = false;
};

/// One horizontal slider under a card row, from the row's label to its drop-down button.
class TFormTrackBar : public PopupForm {
public:
    explicit TFormTrackBar(QWidget* parent);
    void Display(QWidget* MostLeftControl, QWidget* DropdownButton, QLineEdit* Edit, int MinValue,
        int MaxValue);
    QSlider* TrackBar1 = nullptr;

private:
    QLineEdit* m_edit = nullptr;
};

/// The tip size: a width slider, a height slider and a link that moves both together, over a
/// preview of the tip.
class TFormToolSizeAdjustment : public PopupForm {
public:
    /// `preview` draws the active tool's tip at the sizes in force.
    TFormToolSizeAdjustment(QWidget* parent, std::function<QImage()> preview);
    void Display(QLineEdit* EditWidth, QLineEdit* EditHeight);
    QSlider* trkBrushWidth = nullptr;
    QSlider* trkBrushHeight = nullptr;
    QToolButton* btnLink = nullptr;

private:
    void sliderMoved(QSlider* moved, QSlider* other, QLineEdit* edit, QLineEdit* otherEdit);
    void redraw();
    std::function<QImage()> m_preview;
    QLabel* ievPreview = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
};

/// The tip angle, 0 to 360 degrees, over a preview of the tip.
class TFormToolAngleAdjustment : public PopupForm {
public:
    TFormToolAngleAdjustment(QWidget* parent, std::function<QImage()> preview);
    void Display(QLineEdit* Edit);
    QSlider* trkBrushAngle = nullptr;

private:
    void redraw();
    std::function<QImage()> m_preview;
    QLabel* ievPreview = nullptr;
    QLineEdit* m_edit = nullptr;
};

} // namespace vst::tools

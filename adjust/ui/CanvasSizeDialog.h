// The Canvas Size dialog: margins cut from each side (negative ones add canvas) and the colour
// of added canvas.
#pragma once

#include "imaging/Color.h"
#include "proc/geometry/Canvas.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vst::adjust {

/// Made per use. `Tag` is 1 after OK; OK is enabled only while some canvas remains.
class TfrmCanvasSize : public QDialog {
public:
    TfrmCanvasSize(QWidget* parent, int width, int height);

    int Tag = 0;
    /// The margins to cut, in pixels.
    ie::proc::Margins margins() const;
    /// The colour of added canvas; none: transparent.
    std::optional<ie::Rgba> fill() const;

    QSpinBox* edLeft = nullptr;
    QSpinBox* edTop = nullptr;
    QSpinBox* edRight = nullptr;
    QSpinBox* edBottom = nullptr;
    QCheckBox* chTransparent = nullptr;
    QPushButton* btnFillColor = nullptr;
    QLabel* lblNewSize = nullptr;
    QPushButton* btnOK = nullptr;

    /// Asks for the fill colour (tests script it).
    std::function<std::optional<ie::Rgba>(ie::Rgba)> pickColor;

private:
    void update();

    int m_width, m_height;
    ie::Rgba m_fill { 255, 255, 255, 255 };
};

} // namespace vst::adjust

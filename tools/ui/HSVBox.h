// The colour selector's picking box: a saturation/value square for the current hue beside a
// hue strip, keeping red, green, blue and hue (0..359), saturation and value (0..99) in step.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>

namespace vst::tools {

class THSVBox : public QWidget {
public:
    explicit THSVBox(QWidget* parent = nullptr);

    /// Sets the colour; hue, saturation and value follow (a grey keeps the hue it had).
    void SetRGB(int red, int green, int blue);
    void setColor(const QColor& color) { SetRGB(color.red(), color.green(), color.blue()); }
    /// Each sets one of hue, saturation, value (clamped to its range); the colour follows.
    void setHue(int hue);
    void setSaturation(int saturation);
    void setValue(int value);

    int red() const { return m_color.red(); }
    int green() const { return m_color.green(); }
    int blue() const { return m_color.blue(); }
    int hue() const { return m_hue; }
    int saturation() const { return m_sat; }
    int value() const { return m_val; }
    QColor color() const { return m_color; }

    /// Called when the user picks in the box or the strip.
    std::function<void()> onChange;

    QSize sizeHint() const override { return { 290, 256 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect squareRect() const;
    QRect stripRect() const;
    void pickAt(QPoint pos, bool inStrip);
    void colorFromHsv();

    QColor m_color = Qt::black;
    int m_hue = 0;
    int m_sat = 0;
    int m_val = 0;
    bool m_dragInStrip = false;
    QImage m_square; // the square for m_squareHue
    int m_squareHue = -1;
};

} // namespace vst::tools

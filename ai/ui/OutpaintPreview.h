// The live preview of the extend offsets: the margins the answer will add, drawn over the view
// around the layer, while the layer itself stays as it is.
#pragma once

#include <QRectF>
#include <QWidget>

namespace ie {
class ImageView;
}

namespace vst::ai::ui {

/// A see-through overlay on a view's viewport; removed with the object.
class OutpaintPreview : public QWidget {
public:
    /// `layerBox` is the layer's box on the canvas.
    OutpaintPreview(ie::ImageView& view, const QRectF& layerBox);
    ~OutpaintPreview() override;

    /// The margins in layer pixels; all 0 shows nothing. The view zooms out when the extended
    /// box would not fit.
    void setOffsets(int left, int top, int right, int bottom);
    /// The extended box in canvas pixels.
    QRectF extendedBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ie::ImageView& m_view;
    QRectF m_box;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

} // namespace vst::ai::ui

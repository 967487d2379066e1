/*
 * Builds preview icons and labels for the tool combo boxes that pick a shape kind, line style,
 * line end or gradient. Line previews come from a 40x18 line layer drawn in white and rendered to
 * an image. Gradient previews are computed pixel by pixel from two colors. In each combo the item
 * index is cast to the matching enum, so item i stands for value i. paintGradientList only
 * recolors items that already exist, so the combo must be filled first, for example with
 * gradientNames.
 */
#include "tools/ui/VectorPreviews.h"

#include "app/Translation.h"
#include "layers/LineLayer.h"
#include "layers/ShapeKind.h"
#include "layers/ShapePath.h"
#include "proc/paint/GradientFill.h"
#include "tools/ToolEngineSettings.h"

#include <QComboBox>
#include <QPainter>
#include <QPixmap>

namespace vst::tools {

namespace {

// Used both as the render size of line icons and as the combo icon size, so the icons are shown
// unscaled.
constexpr QSize kIcon(40, 18);

QIcon lineIcon(ie::LineStyle style, ie::LineEnd start, ie::LineEnd end) {
    ie::LineLayer line;
    line.width = kIcon.width();
    line.height = kIcon.height();
    line.lineWidth = 2;
    line.endShapeSize = 10;
    line.lineColor = line.lineFillColor = ie::colorRef(255, 255, 255);
    line.lineStyle = style;
    line.startShape = start;
    line.endShape = end;
    line.labelPosition = ie::LabelPosition::None;
    // Both ends share one Y, so the preview is a horizontal line with no label.
    line.startY = line.endY = 0.5;
    return QIcon(QPixmap::fromImage(line.rendered(kIcon.width(), kIcon.height())));
}

} // namespace

// Has 17 entries, which matches the cap of 17 in paintGradientList.
const QStringList& gradientNames() {
    static const QStringList names { "None", "Horizontal", "Vertical", "Horz. Center",
        "Vert. Center", "Diagonal", "Diagonal 2", "Diag. Center", "Diag. Center 2", "Left", "Right",
        "Top", "Bottom", "Top Left", "Top Right", "Bottom Left", "Bottom Right" };
    return names;
}

void fillShapeList(QComboBox* combo) {
    combo->setIconSize({ 20, 20 });
    for (int i = 0; i < ie::kShapeKindCount; ++i) {
        QPixmap pix(20, 20);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The 16x16 shape sits 2 pixels in from each edge of the 20x20 pixmap, leaving a margin.
        p.drawPath(ie::shapePath(ie::ShapeKind(i), QRectF(2, 2, 16, 16)));
        p.end();
        combo->addItem(QIcon(pix),
            app::Translate(QString::fromUtf8(ie::shapeKindName(ie::ShapeKind(i)).data())));
    }
}

void fillLineStyleList(QComboBox* combo) {
    static const char* const names[]
        = { "Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot", "Wide Dash", "Wide Dot" };
    combo->setIconSize(kIcon);
    for (int i = 0; i < 7; ++i)
        combo->addItem(lineIcon(ie::LineStyle(i), ie::LineEnd::None, ie::LineEnd::None),
            app::Translate(names[i]));
}

void fillLineEndList(QComboBox* combo, bool atStart) {
    static const char* const names[]
        = { "None", "Arrow", "Circle", "Diamond", "Arrow 2", "Reverse Arrow", "Bar", "Dot" };
    combo->setIconSize(kIcon);
    for (int i = 0; i < 8; ++i) {
        const auto end = ie::LineEnd(i);
        // Only the end being chosen gets the shape and the other end stays plain, so each icon
        // shows a single end.
        combo->addItem(lineIcon(ie::LineStyle::Solid, atStart ? end : ie::LineEnd::None,
                           atStart ? ie::LineEnd::None : end),
            app::Translate(names[i]));
    }
}

void paintGradientList(QComboBox* combo, app::TColor color1, app::TColor color2) {
    combo->setIconSize({ 28, 14 });
    const ie::Rgba a = rgbaOf(color1), b = rgbaOf(color2);
    // Stops at whichever is smaller, the item count or 17, so a combo with fewer items gets fewer
    // icons.
    for (int i = 0; i < combo->count() && i < 17; ++i) {
        QImage img(28, 14, QImage::Format_RGB32);
        const ie::Rect area { 0, 0, 28, 14 };
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 28; ++x) {
                // Item 0 uses t = 0, so its icon is solid color1. Other items sample at the pixel
                // center, clamped to 0..1. For example, with t = 0.5, a.r = 0 and b.r = 255, the
                // red value is int(127.5) = 127.
                const double t = i == 0 ? 0
                                        : std::clamp(ie::proc::gradientPosition(ie::GradientKind(i),
                                                         area, x + 0.5, y + 0.5),
                                            0.0, 1.0);
                img.setPixel(x, y,
                    qRgb(int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t),
                        int(a.b + (b.b - a.b) * t)));
            }
        combo->setItemIcon(i, QIcon(QPixmap::fromImage(img)));
    }
}

} // namespace vst::tools

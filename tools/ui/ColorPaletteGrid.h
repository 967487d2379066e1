// The colour selector's palette grid: the colours of one category in bordered cells, one of
// them selected, re-sorted by the chosen method whenever a colour comes in.
#pragma once

#include "tools/PaletteFile.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace vst::tools {

class ColorPaletteGrid : public QWidget {
public:
    explicit ColorPaletteGrid(QWidget* parent = nullptr);

    const std::vector<QColor>& colors() const { return m_colors; }
    /// Replaces the colours (none selected).
    void setColors(std::vector<QColor> colors);
    /// Appends a colour, then sorts by the current method.
    void addColor(const QColor& color);
    /// Removes the selected colour; false when none is selected.
    bool removeSelected();
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    PaletteSort sortMethod() const { return m_sort; }
    /// Sets the method and sorts by it (None keeps the order).
    void setSortMethod(PaletteSort method);
    /// The cell at `pos`, or -1.
    int cellAt(QPoint pos) const;

    /// A cell was clicked (its index).
    std::function<void(int)> onCellClick;

    static constexpr int kCell = 18;

    QSize sizeHint() const override { return { 290, 120 }; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int columns() const;

    std::vector<QColor> m_colors;
    int m_selected = -1;
    PaletteSort m_sort = PaletteSort::None;
};

} // namespace vst::tools

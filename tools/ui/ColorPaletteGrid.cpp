/*
 * Draws a list of colours as square cells of kCell pixels, filled left to right in as many columns
 * as the width holds, and lets a click select one. The selection is cleared whenever the list is
 * replaced, a cell is removed or the sort method changes. addColor and setSortMethod re-sort the
 * list with the current method.
 */
#include "tools/ui/ColorPaletteGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace vst::tools {

ColorPaletteGrid::ColorPaletteGrid(QWidget* parent)
    : QWidget(parent) {
    setMinimumHeight(kCell * 3);
}

int ColorPaletteGrid::columns() const {
    return std::max(1, width() / kCell);
}

int ColorPaletteGrid::heightForWidth(int width) const {
    const int cols = std::max(1, width / kCell);
    // Rows are rounded up and the height never drops below three cells: 12 colours in 5 columns
    // need 3 rows.
    return std::max(kCell * 3, int((m_colors.size() + cols - 1) / cols) * kCell);
}

void ColorPaletteGrid::setColors(std::vector<QColor> colors) {
    m_colors = std::move(colors);
    m_selected = -1;
    updateGeometry();
    update();
}

void ColorPaletteGrid::addColor(const QColor& color) {
    m_colors.push_back(color);
    sortPalette(m_colors, m_sort);
    updateGeometry();
    update();
}

bool ColorPaletteGrid::removeSelected() {
    if (m_selected < 0 || m_selected >= int(m_colors.size())) return false;
    m_colors.erase(m_colors.begin() + m_selected);
    m_selected = -1;
    updateGeometry();
    update();
    return true;
}

void ColorPaletteGrid::setSelectedIndex(int index) {
    m_selected = index >= 0 && index < int(m_colors.size()) ? index : -1;
    update();
}

void ColorPaletteGrid::setSortMethod(PaletteSort method) {
    m_sort = method;
    sortPalette(m_colors, m_sort);
    m_selected = -1;
    update();
}

int ColorPaletteGrid::cellAt(QPoint pos) const {
    // Points right of the last full column, or past the last colour, hit no cell. The index test
    // below also covers points under the last row.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= columns() * kCell) return -1;
    const int index = (pos.y() / kCell) * columns() + pos.x() / kCell;
    return index < int(m_colors.size()) ? index : -1;
}

void ColorPaletteGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int cols = columns();
    for (int i = 0; i < int(m_colors.size()); ++i) {
        const QRect cell((i % cols) * kCell, (i / cols) * kCell, kCell, kCell);
        p.fillRect(cell.adjusted(1, 1, -1, -1), m_colors[std::size_t(i)]);
        p.setPen(QColor(90, 90, 90));
        p.drawRect(cell.adjusted(1, 1, -2, -2));
        if (i == m_selected) {
            p.setPen(QPen(palette().highlight(), 2));
            p.drawRect(cell.adjusted(1, 1, -1, -1));
        }
    }
}

void ColorPaletteGrid::mousePressEvent(QMouseEvent* event) {
    const int index = cellAt(event->position().toPoint());
    if (index < 0) return;
    setSelectedIndex(index);
    // Any mouse button selects the cell, but only a left click reports it.
    if (event->button() == Qt::LeftButton && onCellClick) onCellClick(index);
}

} // namespace vst::tools

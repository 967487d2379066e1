/*
 * Builds the pieces every side panel shares: the list widget, the header-row layout, and the
 * placement of the empty-list notice. The notice floats over the list as a child widget rather
 * than sitting in the layout.
 */
#include "project/ui/PanelList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::project {

QListWidget* panelList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    // Uniform sizes let the view take every item's height from one item, which matches the
    // delegates' fixed height.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    return list;
}

void layOutPanel(QWidget* panel, QLabel* title, std::initializer_list<QToolButton*> buttons,
    QListWidget* list, int titleIndent) {
    auto* header = new QHBoxLayout();
    // Only the left margin varies, so each panel can line its title up with its list's text.
    header->setContentsMargins(titleIndent, 4, 2, 2);
    header->setSpacing(0);
    header->addWidget(title, 1);
    for (QToolButton* b : buttons)
        header->addWidget(b);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(list, 1);
}

void placeEmptyListLabel(QLabel* label, const QListWidget* list, bool shown) {
    label->setVisible(shown);
    label->adjustSize();
    const QRect box = list->geometry();
    // geometry() is in parent coordinates, so this placement holds when label shares the list's
    // parent. The notice is centred across the list and set half its own height below the list's
    // top; for example, a list at (0, 30) that is 270 wide with a 100x20 label puts the label at
    // (85, 40).
    label->move(box.left() + (box.width() - label->width()) / 2, box.top() + label->height() / 2);
    // Raised so the list does not cover the notice.
    label->raise();
}

} // namespace vst::project

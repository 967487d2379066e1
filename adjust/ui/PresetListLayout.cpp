/*
 * Builds the shared body of the preset dialogs: a label on top, then a row with the list and a
 * button column, handing the new widgets back through the reference and pointer parameters.
 */
#include "adjust/ui/PresetListLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vst::adjust {

PresetListLayout makePresetListLayout(QDialog& dialog, QLabel*& label, QListWidget*& list,
    std::initializer_list<QPushButton**> buttons) {
    auto* layout = new QVBoxLayout(&dialog);
    label = new QLabel();
    layout->addWidget(label);
    auto* row = new QHBoxLayout();
    list = new QListWidget();
    list->setObjectName("lbPresetNames");
    // Stretch factor 1 gives the list all spare width in the row.
    row->addWidget(list, 1);
    auto* column = new QVBoxLayout();
    for (QPushButton** b : buttons) {
        *b = new QPushButton();
        column->addWidget(*b);
    }
    column->addStretch();
    row->addLayout(column);
    layout->addLayout(row, 1);
    return { layout, column };
}

} // namespace vst::adjust

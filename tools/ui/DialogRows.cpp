/*
 * Builds label-and-control rows in a grid layout installed on the parent widget, moving a row
 * counter on after each control. Each label is translated, made the buddy of its control, copied
 * into the control's accessible name and stored on it as a dynamic property so labelOf finds it
 * later; sliderEdit stores its slider on the edit the same way. The free functions give the
 * OK/Cancel pair that sets a caller's tag and an integer parse that reports bad text.
 */
#include "tools/ui/DialogRows.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "tools/ui/CardBuilder.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

namespace vst::tools {

using app::Translate;

DialogRows::DialogRows(QWidget* parent)
    : m_parent(parent)
    , m_grid(new QGridLayout(parent)) { }

QLabel* DialogRows::label(const char* text, QWidget* buddy) {
    auto* l = new QLabel(translateLabel(QString::fromUtf8(text)), m_parent);
    l->setBuddy(buddy);
    buddy->setAccessibleName(l->text());
    // label does not advance m_row; the caller places its control on the same row and then
    // increments.
    buddy->setProperty("rowLabel", QVariant::fromValue<QObject*>(l));
    m_grid->addWidget(l, m_row, 0);
    return l;
}

QComboBox* DialogRows::combo(const char* name, const char* text, const QStringList& items) {
    auto* c = new QComboBox(m_parent);
    c->setObjectName(name);
    for (const QString& item : items)
        c->addItem(Translate(item));
    label(text, c);
    m_grid->addWidget(c, m_row++, 1, 1, 2);
    return c;
}

ColorButton* DialogRows::color(const char* name, const char* text, const ColorPicker& pick) {
    auto* b = new ColorButton(m_parent, pick);
    b->setObjectName(name);
    label(text, b);
    m_grid->addWidget(b, m_row++, 1, 1, 2, Qt::AlignLeft);
    return b;
}

QLineEdit* DialogRows::sliderEdit(const char* name, const char* text, int value, int min, int max) {
    auto* edit = new QLineEdit(QString::number(value), m_parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(60);
    auto* slider = new QSlider(Qt::Horizontal, m_parent);
    slider->setObjectName(QString(name) + "Slider");
    slider->setRange(min, max);
    // The slider starts clamped while the edit keeps the raw value: 150 with a 0..100 range shows
    // 150 beside a slider at 100.
    slider->setValue(std::clamp(value, min, max));
    label(text, edit);
    slider->setAccessibleName(edit->accessibleName());
    edit->setProperty("slider", QVariant::fromValue<QObject*>(slider));
    QObject::connect(slider, &QSlider::valueChanged, edit, [edit](int v) {
        // The comparison keeps the edit from being rewritten with the number it already holds.
        if (edit->text().toInt() != v) edit->setText(QString::number(v));
    });
    QObject::connect(edit, &QLineEdit::textChanged, slider, [slider](const QString& t) {
        bool ok = false;
        const int v = t.toInt(&ok);
        // Non-numbers and out-of-range numbers leave the slider where it is.
        if (ok && v >= slider->minimum() && v <= slider->maximum()) slider->setValue(v);
    });
    m_grid->addWidget(edit, m_row, 1);
    m_grid->addWidget(slider, m_row++, 2);
    return edit;
}

QLabel* DialogRows::labelOf(const QWidget* buddy) const {
    return qobject_cast<QLabel*>(buddy->property("rowLabel").value<QObject*>());
}

QSlider* DialogRows::sliderOf(const QWidget* edit) const {
    return qobject_cast<QSlider*>(edit->property("slider").value<QObject*>());
}

std::optional<int> integerOf(const QLineEdit* edit) {
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (ok) return v;
    app::TranslatedMessageDlg("'" + edit->text() + "' " + Translate("is not a valid integer value"),
        app::TMsgDlgType::mtError, app::mbOK);
    return std::nullopt;
}

QDialogButtonBox* okCancelButtons(QDialog* dialog, int& tag) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(Translate("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(Translate("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName("btnOK");
    cancel->setObjectName("btnCancel");
    // tag is captured by reference, so the int passed in must outlive the dialog's OK button.
    QObject::connect(ok, &QPushButton::clicked, dialog, [dialog, &tag] {
        tag = 1;
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

} // namespace vst::tools

/*
 * Builds a modal editor for one export format's options from the field table that
 * formatParamFields returns for the extension. The constructor makes one editor per field and
 * keeps it in m_editors at the field's index; editedParams later walks the same table and reads
 * each editor back by that index. Nothing is written into the stored parameters: callers check
 * Tag, which okClick sets, and then take editedParams().
 */
#include "project/ui/FormatParamsDialog.h"

#include "app/Translation.h"
#include "project/FormatParamFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vst::project {

using app::Translate;
using Kind = FormatParamField::Kind;

namespace {

// Returns null for Note fields, so notes keep a null slot in m_editors and every later field keeps
// its index.
QWidget* editorFor(const FormatParamField& f, const ie::io::FormatParams& params) {
    switch (f.kind) {
    case Kind::Number: {
        auto* spin = new QSpinBox();
        spin->setRange(f.minimum, f.maximum);
        spin->setValue(f.get(params));
        return spin;
    }
    case Kind::Check: {
        // A Check field carries its label on the box itself, which is why its form row gets an
        // empty label.
        auto* box = new QCheckBox(Translate(f.label));
        box->setChecked(f.get(params) != 0);
        return box;
    }
    case Kind::Choice: {
        auto* list = new QComboBox();
        for (const QString& item : f.choices)
            list->addItem(Translate(item));
        // The stored value is used as the index into choices, in the same order they were added.
        list->setCurrentIndex(f.get(params));
        return list;
    }
    case Kind::Note:
        break;
    }
    return nullptr;
}

// Any editor that is neither a spin box nor a check box is read as the combo box of a Choice
// field.
int valueOf(const QWidget* editor) {
    if (const auto* spin = qobject_cast<const QSpinBox*>(editor)) return spin->value();
    if (const auto* box = qobject_cast<const QCheckBox*>(editor)) return box->isChecked();
    return static_cast<const QComboBox*>(editor)->currentIndex();
}

} // namespace

FormatParamsDialog::FormatParamsDialog(
    const QString& extension, const ie::io::FormatParams& params, QWidget* parent)
    : QDialog(parent)
    , m_extension(extension)
    , m_params(params) {
    setObjectName("FormatParamsDialog");
    setWindowTitle(formatParamTitle(extension) + " - " + Translate("Parameters"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const FormatParamField& f : formatParamFields(extension)) {
        QWidget* editor = editorFor(f, params);
        // Pushed even when null, so m_editors[i] matches field i in editedParams.
        m_editors.push_back(editor);
        if (f.kind == Kind::Note) {
            auto* label = new QLabel(Translate(f.label));
            label->setWordWrap(true);
            form->addRow(label);
        } else if (f.kind == Kind::Check) {
            form->addRow(QString(), editor);
        } else {
            form->addRow(Translate(f.label) + ":", editor);
        }
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox();
    buttons->addButton(Translate("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(Translate("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

ie::io::FormatParams FormatParamsDialog::editedParams() const {
    // Starting from a copy of the stored parameters keeps every value that no field covers.
    ie::io::FormatParams out = m_params;
    const auto fields = formatParamFields(m_extension);
    // Relies on formatParamFields returning the same fields in the same order as in the
    // constructor; null editors (notes) are skipped.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (m_editors[i]) fields[i].set(out, valueOf(m_editors[i]));
    out.normalize();
    return out;
}

void FormatParamsDialog::okClick() {
    // Set before accept() so a caller reading Tag after the dialog closes sees 1.
    Tag = 1;
    accept();
}

} // namespace vst::project

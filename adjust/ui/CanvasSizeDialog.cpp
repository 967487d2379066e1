/*
 * Builds the Canvas Size dialog from four margin spin boxes, a transparency check box and a fill
 * colour button. Every change goes through update. update computes the resulting size from the
 * width and height given at construction, shows that size, and enables OK only while both sides
 * stay at least one pixel. OK sets Tag to 1 before accepting, and margins() and fill() report what
 * was entered.
 */
#include "adjust/ui/CanvasSizeDialog.h"

#include "app/Translation.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace vst::adjust {

using app::Translate;

TfrmCanvasSize::TfrmCanvasSize(QWidget* parent, int width, int height)
    : QDialog(parent)
    , m_width(width)
    , m_height(height) {
    setObjectName("frmCanvasSize");
    setWindowTitle(Translate("Canvas Size"));
    auto* grid = new QGridLayout(this);
    auto* note = new QLabel(Translate("Pixels to cut from each side (negative values add canvas)"));
    note->setWordWrap(true);
    grid->addWidget(note, 0, 0, 1, 2);
    // Each entry pairs a side name with the member it fills, so one loop creates, names and places
    // all four spin boxes, one per grid row starting at row 1.
    const std::pair<const char*, QSpinBox**> sides[] = { { "Left", &edLeft }, { "Top", &edTop },
        { "Right", &edRight }, { "Bottom", &edBottom } };
    int row = 1;
    for (const auto& [side, edit] : sides) {
        *edit = new QSpinBox(this);
        (*edit)->setObjectName(QString("ed") + side);
        (*edit)->setRange(-100000, 100000);
        (*edit)->setAccessibleName(Translate(side));
        auto* label = new QLabel(Translate(side) + ":", this);
        label->setBuddy(*edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(*edit, row++, 1);
        connect(*edit, &QSpinBox::valueChanged, this, [this] { update(); });
    }
    chTransparent = new QCheckBox(Translate("Transparent"), this);
    chTransparent->setObjectName("chTransparent");
    chTransparent->setAccessibleName(chTransparent->text());
    btnFillColor = new QPushButton(Translate("Fill Color"), this);
    btnFillColor->setObjectName("btnFillColor");
    btnFillColor->setAccessibleName(btnFillColor->text());
    grid->addWidget(chTransparent, row, 0);
    grid->addWidget(btnFillColor, row++, 1);
    lblNewSize = new QLabel(this);
    lblNewSize->setObjectName("lblNewSize");
    grid->addWidget(lblNewSize, row++, 0, 1, 2);
    btnOK = new QPushButton(Translate("OK"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    auto* cancel = new QPushButton(Translate("Cancel"), this);
    cancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 2);
    // The picked colour is always opaque. Cancelling QColorDialog gives an invalid colour, which
    // returns none and leaves m_fill unchanged.
    pickColor = [this](ie::Rgba c) -> std::optional<ie::Rgba> {
        const QColor q = QColorDialog::getColor(QColor(c.r, c.g, c.b), this);
        if (!q.isValid()) return std::nullopt;
        return ie::Rgba { std::uint8_t(q.red()), std::uint8_t(q.green()), std::uint8_t(q.blue()),
            255 };
    };
    connect(btnFillColor, &QPushButton::clicked, this, [this] {
        if (const auto c = pickColor(m_fill)) m_fill = *c;
        update();
    });
    connect(chTransparent, &QCheckBox::toggled, this, [this] { update(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    update();
}

ie::proc::Margins TfrmCanvasSize::margins() const {
    return { edLeft->value(), edTop->value(), edRight->value(), edBottom->value() };
}

// Transparent takes precedence, but the chosen colour stays stored for when the box is unchecked
// again.
std::optional<ie::Rgba> TfrmCanvasSize::fill() const {
    if (chTransparent->isChecked()) return std::nullopt;
    return m_fill;
}

void TfrmCanvasSize::update() {
    const ie::proc::Margins m = margins();
    // Margins are subtracted. For a 100x80 picture, Left 10 and Right -20 give 100-10+20 = 110
    // wide, and Top 50 with Bottom 30 give 0 high, which disables OK.
    const int w = m_width - m.left - m.right, h = m_height - m.top - m.bottom;
    lblNewSize->setText(Translate("New size") + QString(": %1 x %2").arg(w).arg(h));
    btnOK->setEnabled(w >= 1 && h >= 1);
    btnFillColor->setEnabled(!chTransparent->isChecked());
    btnFillColor->setStyleSheet(
        QString("background-color: rgb(%1,%2,%3)").arg(m_fill.r).arg(m_fill.g).arg(m_fill.b));
}

} // namespace vst::adjust

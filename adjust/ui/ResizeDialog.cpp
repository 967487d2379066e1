/*
 * Builds and runs the resize dialog: edits for width, height and DPI, a link toggle, a unit list
 * and a resample filter list in one grid. Edits to width or height go through edWidthChange or
 * edHeightChange, which ask the ResizeModel for the other side while the link is down; SkipChanges
 * stops the handlers from recomputing when the code itself sets a box. Every change ends in
 * updateOK, which enables OK only when the model can turn the boxes into a pixel size. The caller
 * sets the Org fields before FormShow, which fills the lists once, seeds the model and the boxes,
 * then turns change handling back on.
 */
#include "adjust/ui/ResizeDialog.h"

#include "app/Translation.h"
#include "view/Ruler.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace vst::adjust {

using app::Translate;

namespace {

QLineEdit* box(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Two chain links: width and height held together.
QIcon linkIcon() {
    // The two 8×6 rings span x 1.5–9.5 and 6.5–14.5, so they overlap by 3 px like chain links.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 220, 220), 1.6));
    p.drawRoundedRect(QRectF(1.5, 5, 8, 6), 3, 3);
    p.drawRoundedRect(QRectF(6.5, 5, 8, 6), 3, 3);
    return QIcon(pixmap);
}

} // namespace

TfrmResize::TfrmResize(QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmResize");
    edWidth = box(this, "edWidth");
    edHeight = box(this, "edHeight");
    edDPI = box(this, "edDPI");
    btnLink = new QToolButton(this);
    btnLink->setObjectName("btnLink");
    btnLink->setCheckable(true);
    // Starts down, so typing one side fills in the other in proportion.
    btnLink->setChecked(true);
    btnLink->setIcon(linkIcon());
    cmbFilter = new QComboBox(this);
    cmbFilter->setObjectName("cmbFilter");
    cmbUnits = new QComboBox(this);
    cmbUnits->setObjectName("cmbUnits");
    btnOK = new QPushButton(this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName("btnCancel");

    auto* grid = new QGridLayout(this);
    // Labels get only object names here; FormShow finds them by these names to set their texts.
    // The array order gives rows 0–3, with units beside width and the link beside height.
    const std::pair<const char*, QWidget*> rows[] = { { "lblWidth", edWidth },
        { "lblHeight", edHeight }, { "lblDPI", edDPI }, { "lblFilter", cmbFilter } };
    for (int r = 0; r < 4; ++r) {
        auto* label = new QLabel(this);
        label->setObjectName(rows[r].first);
        label->setBuddy(rows[r].second);
        grid->addWidget(label, r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    grid->addWidget(cmbUnits, 0, 2);
    grid->addWidget(btnLink, 1, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 4, 0, 1, 3);

    connect(edWidth, &QLineEdit::textChanged, this, [this] { edWidthChange(); });
    connect(edHeight, &QLineEdit::textChanged, this, [this] { edHeightChange(); });
    connect(edDPI, &QLineEdit::textChanged, this, [this] { updateOK(); });
    // Turning the link back on recomputes the height from the width now typed; turning it off
    // changes nothing.
    connect(btnLink, &QToolButton::toggled, this, [this](bool down) {
        if (down) edWidthChange();
    });
    // activated fires only on a user choice, so the setCurrentIndex calls in FormShow start no
    // unit conversion.
    connect(cmbUnits, &QComboBox::activated, this, [this](int i) { cmbUnitsCloseUp(i); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmResize::FormShow() {
    setWindowTitle(Translate("Resize"));
    const std::pair<const char*, const char*> labels[] = { { "lblWidth", "Width:" },
        { "lblHeight", "Height:" }, { "lblFilter", "Filter:" }, { "lblDPI", "DPI:" } };
    for (const auto& [name, text] : labels)
        findChild<QLabel*>(name)->setText(Translate(QString(text).chopped(1)) + ":");
    btnOK->setText(Translate("OK"));
    btnCancel->setText(Translate("Cancel"));
    edWidth->setAccessibleName(Translate("Width"));
    edHeight->setAccessibleName(Translate("Height"));
    edDPI->setAccessibleName(Translate("DPI"));
    cmbFilter->setAccessibleName(Translate("Filter"));
    cmbUnits->setAccessibleName(Translate("Units"));
    btnLink->setAccessibleName(Translate("Keep proportions"));
    Tag = 0;
    SkipChanges = true;
    // The lists are filled only on the first showing, so the unit and filter chosen last stay
    // selected next time.
    if (cmbUnits->count() == 0) {
        // Index 0 is "%", then the four ruler units; the int casts to and from SizeUnit rely on
        // this order.
        cmbUnits->addItem("%");
        for (int u = 0; u < 4; ++u)
            cmbUnits->addItem(Translate(ie::rulerUnitName(u)));
        cmbUnits->setCurrentIndex(int(SizeUnit::Pixels));
    }
    if (cmbFilter->count() == 0) {
        for (int f = 0; f < ie::kResampleFilterCount; ++f) {
            const std::string_view name = ie::resampleFilterName(f);
            cmbFilter->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        cmbFilter->setCurrentIndex(ie::kResampleFilterCount - 1);
    }
    // Clamped to at least 1 pixel, so the model never divides by a zero or negative original size.
    m_model.orgWidthPx = std::max(1, OrgWidthPx);
    m_model.orgHeightPx = std::max(1, OrgHeightPx);
    m_model.orgDpi = OrgDPI;
    show(m_model.initialBoxes());
    cmbUnits->setCurrentIndex(int(m_model.unit));
    SkipChanges = false;
    updateOK();
}

ResizeBoxes TfrmResize::boxes() const {
    return { edWidth->text(), edHeight->text(), edDPI->text() };
}

void TfrmResize::show(const ResizeBoxes& b) {
    // std::exchange saves the flag and restores it afterwards, so show works both in FormShow,
    // where the flag is already set, and from cmbUnitsCloseUp, where it is not.
    const bool skip = std::exchange(SkipChanges, true);
    edWidth->setText(b.width);
    edHeight->setText(b.height);
    edDPI->setText(b.dpi);
    SkipChanges = skip;
}

void TfrmResize::edWidthChange() {
    // When the model gives no value, for example for text it cannot read, the height box is left
    // as it is.
    if (!SkipChanges && btnLink->isChecked())
        if (const std::optional<QString> h = m_model.linkedHeight(edWidth->text())) {
            // Without the flag, the height box's own handler would recompute the width from the
            // rounded height and overwrite what the user typed.
            SkipChanges = true;
            edHeight->setText(*h);
            SkipChanges = false;
        }
    updateOK();
}

void TfrmResize::edHeightChange() {
    if (!SkipChanges && btnLink->isChecked())
        if (const std::optional<QString> w = m_model.linkedWidth(edHeight->text())) {
            SkipChanges = true;
            edWidth->setText(*w);
            SkipChanges = false;
        }
    updateOK();
}

void TfrmResize::cmbUnitsCloseUp(int index) {
    // Choosing the unit in use does nothing; a conversion the model cannot make leaves the boxes
    // unchanged.
    if (index == int(m_model.unit)) return;
    if (const std::optional<ResizeBoxes> b = m_model.switchUnit(boxes(), SizeUnit(index))) show(*b);
    updateOK();
}

void TfrmResize::updateOK() {
    btnOK->setEnabled(newSizePx().has_value());
}

std::optional<QSize> TfrmResize::newSizePx() const {
    return m_model.pixelSize(boxes());
}

ie::ResampleFilter TfrmResize::filter() const {
    // currentIndex is -1 for an empty list; it is clamped to the first filter.
    return ie::ResampleFilter(std::max(0, cmbFilter->currentIndex()));
}

int TfrmResize::dpi() const {
    // Unreadable text gives 0; a fraction is truncated, so 96.7 becomes 96.
    return int(readNumber(edDPI->text()).value_or(0));
}

} // namespace vst::adjust

/*
 * Shows a live print preview of one picture with controls for fit to page, centring, scale,
 * margins and orientation. The options are held by reference, so every choice is written straight
 * into the caller's PrintOptions and outlasts the dialog. Each control change copies all controls
 * into the options and asks the preview to repaint, which calls paintPrintedPage on the preview's
 * printer. Print first asks for a printer through askPrinter, then paints the same page with the
 * same options on it and closes the dialog as accepted.
 */
#include "dialogs/ui/PrintPreviewDialog.h"

#include "app/Translation.h"
#include "dialogs/ui/PrintedPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vst::dialogs {

using app::Translate;

namespace {

// Gives a widget its object name and a translated accessible name, returning the same pointer so
// it can wrap the construction.
template <class W> W* named(W* w, const char* name, const QString& accessible) {
    w->setObjectName(name);
    w->setAccessibleName(accessible);
    return w;
}

} // namespace

PrintPreviewDialog::PrintPreviewDialog(
    QPrinter& printer, QImage picture, double pictureDpi, PrintOptions& options, QWidget* parent)
    : QDialog(parent)
    , askPrinter([this](QPrinter& p) { return QPrintDialog(&p, this).exec() == QDialog::Accepted; })
    , m_printer(printer)
    , m_picture(std::move(picture))
    , m_pictureDpi(pictureDpi)
    , m_options(options) {
    setObjectName("frmPrintPreview");
    setWindowTitle(Translate("Printer Preview"));
    resize(900, 640);
    // The printer's orientation is set from the options before the preview widget is built on it.
    m_printer.setPageOrientation(
        options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_preview = named(
        new QPrintPreviewWidget(&m_printer, this), "PrintPreview", Translate("Printer Preview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
        [this](QPrinter* p) { paintPrintedPage(*p, m_picture, m_pictureDpi, m_options); });

    chFitToPage = named(
        new QCheckBox(Translate("Fit to page"), this), "chFitToPage", Translate("Fit to page"));
    chFitToPage->setChecked(options.fitToPage);
    chCentre = named(new QCheckBox(Translate("Centre"), this), "chCentre", Translate("Centre"));
    chCentre->setChecked(options.centre);
    edScale = named(new QSpinBox(this), "edScale", Translate("Scale (%)"));
    edScale->setRange(1, 1000);
    // The spin box's range clamps the stored percentage to 1 through 1000.
    edScale->setValue(int(options.scalePercent));
    edMargins = named(new QDoubleSpinBox(this), "edMargins", Translate("Margins (mm)"));
    edMargins->setRange(0, 100);
    edMargins->setValue(options.marginMm);
    cmbOrientation = named(new QComboBox(this), "cmbOrientation", Translate("Orientation"));
    cmbOrientation->addItems({ Translate("Portrait"), Translate("Landscape") });
    cmbOrientation->setCurrentIndex(options.landscape ? 1 : 0);
    auto* btnPrint
        = named(new QPushButton(Translate("Print"), this), "btnPrint", Translate("Print"));
    auto* btnClose
        = named(new QPushButton(Translate("Close"), this), "btnClose", Translate("Close"));

    auto* form = new QFormLayout();
    form->addRow(chFitToPage);
    form->addRow(chCentre);
    form->addRow(Translate("Scale (%)"), edScale);
    form->addRow(Translate("Margins (mm)"), edMargins);
    form->addRow(Translate("Orientation"), cmbOrientation);
    auto* side = new QVBoxLayout();
    side->addLayout(form);
    side->addStretch(1);
    side->addWidget(btnPrint);
    side->addWidget(btnClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_preview, 1);
    layout->addLayout(side);

    for (QCheckBox* box : { chFitToPage, chCentre })
        connect(box, &QCheckBox::toggled, this, &PrintPreviewDialog::optionsChanged);
    connect(edScale, &QSpinBox::valueChanged, this, &PrintPreviewDialog::optionsChanged);
    connect(edMargins, &QDoubleSpinBox::valueChanged, this, &PrintPreviewDialog::optionsChanged);
    connect(
        cmbOrientation, &QComboBox::currentIndexChanged, this, &PrintPreviewDialog::optionsChanged);
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (printClick()) accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Writes the controls back into the options once and disables the scale when fit to page is
    // already on.
    optionsChanged();
}

void PrintPreviewDialog::optionsChanged() {
    m_options.fitToPage = chFitToPage->isChecked();
    m_options.centre = chCentre->isChecked();
    m_options.scalePercent = edScale->value();
    m_options.marginMm = edMargins->value();
    m_options.landscape = cmbOrientation->currentIndex() == 1;
    // With fit to page the scale is not used, so it cannot be edited.
    edScale->setEnabled(!m_options.fitToPage);
    m_preview->setOrientation(m_options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_preview->updatePreview();
}

bool PrintPreviewDialog::printClick() {
    // A cancelled printer choice returns false, which leaves the preview open.
    if (!askPrinter(m_printer)) return false;
    paintPrintedPage(m_printer, m_picture, m_pictureDpi, m_options);
    return true;
}

} // namespace vst::dialogs

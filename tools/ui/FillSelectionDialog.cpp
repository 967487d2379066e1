/*
 * Builds a dialog whose type list picks one of three stacked pages (colour, gradient or alpha) and
 * turns the chosen page's fields into a FillRequest. The pages are added in the same order as the
 * type list, so the list index drives the stack directly. FormShow resets only the three
 * selections, so the colours and opacity texts keep the values from earlier showings.
 */
#include "tools/ui/FillSelectionDialog.h"

#include "app/Translation.h"
#include "tools/ToolEngineSettings.h"
#include "tools/ui/DialogRows.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vst::tools {

using app::Translate;

namespace {

// The gradient kinds without "None", in their engine order.
const QStringList kGradients { "Horizontal", "Vertical", "Horz. Center", "Vert. Center", "Diagonal",
    "Diagonal 2", "Diag. Center", "Diag. Center 2", "Left", "Right", "Top", "Bottom", "Top Left",
    "Top Right", "Bottom Left", "Bottom Right" };

} // namespace

TFormFillSelection::TFormFillSelection(QWidget* parent, ColorPicker pick)
    : QDialog(parent) {
    setObjectName("FormFillSelection");
    setWindowTitle(Translate("Fill Selection"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    DialogRows rows(top);
    ComboBox1 = rows.combo("ComboBox1", "Type:", { "Color Fill", "Gradient Fill", "Alpha Fill" });
    layout->addWidget(top);
    cards = new QStackedWidget(this);
    cards->setObjectName("cards");
    layout->addWidget(cards);

    auto* colorCard = new QWidget(cards);
    DialogRows colorRows(colorCard);
    btnColor = colorRows.color("btnColor", "Color:", pick);
    btnColor->setColor(0x0000FF);
    cards->addWidget(colorCard);

    auto* gradientCard = new QWidget(cards);
    DialogRows gradientRows(gradientCard);
    btnStartColor = gradientRows.color("btnStartColor", "Start Color:", pick);
    btnStartColor->setColor(0x0000FF); // red
    btnEndColor = gradientRows.color("btnEndColor", "End Color:", pick);
    btnEndColor->setColor(0x00FF00); // lime
    // In request(), index 0 of this list becomes GradientKind 1, because kGradients leaves out
    // "None".
    combobox3 = gradientRows.combo("combobox3", "Gradient:", kGradients);
    cards->addWidget(gradientCard);

    auto* alphaCard = new QWidget(cards);
    // Kept as a member, unlike the other row builders, because updateEnabled later asks it for the
    // end opacity's label and slider.
    m_alphaRows = std::make_unique<DialogRows>(alphaCard);
    ComboBox2 = m_alphaRows->combo("ComboBox2", "Gradient:", { "None", "Horizontal", "Vertical" });
    edtStartOpacity = m_alphaRows->sliderEdit("edtStartOpacity", "Start Opacity:", 100, 0, 100);
    edtEndOpacity = m_alphaRows->sliderEdit("edtEndOpacity", "End Opacity:", 0, 0, 100);
    cards->addWidget(alphaCard);

    layout->addWidget(okCancelButtons(this, Tag));
    // This works only because the cards were added in the same order as ComboBox1's items.
    connect(ComboBox1, &QComboBox::currentIndexChanged, cards, &QStackedWidget::setCurrentIndex);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    updateEnabled();
}

TFormFillSelection::~TFormFillSelection() = default;

void TFormFillSelection::FormShow() {
    Tag = 0;
    ComboBox1->setCurrentIndex(0);
    combobox3->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    // Set directly because ComboBox1, when already at 0, emits no change that would move the
    // stack.
    cards->setCurrentIndex(0);
    updateEnabled();
}

void TFormFillSelection::updateEnabled() {
    // The end opacity matters only for an alpha ramp, and index 0 of ComboBox2 is "None".
    const bool ramp = ComboBox2->currentIndex() > 0;
    edtEndOpacity->setEnabled(ramp);
    m_alphaRows->labelOf(edtEndOpacity)->setEnabled(ramp);
    m_alphaRows->sliderOf(edtEndOpacity)->setEnabled(ramp);
}

std::optional<FillRequest> TFormFillSelection::request() const {
    FillRequest r;
    // An index of -1, meaning nothing is selected, is clamped to Color.
    r.kind = FillRequest::Kind(std::clamp(ComboBox1->currentIndex(), 0, 2));
    switch (r.kind) {
    case FillRequest::Kind::Color:
        r.color = rgbaOf(btnColor->color());
        break;
    case FillRequest::Kind::Gradient:
        r.color = rgbaOf(btnStartColor->color());
        r.color2 = rgbaOf(btnEndColor->color());
        r.gradient = ie::GradientKind(combobox3->currentIndex() + 1);
        break;
    case FillRequest::Kind::Alpha: {
        // The alpha list's index is used as the AlphaGradient value, with None at 0.
        r.alphaGradient = ie::proc::AlphaGradient(ComboBox2->currentIndex());
        const std::optional<int> start = integerOf(edtStartOpacity);
        if (!start) return std::nullopt;
        r.startOpacity = *start;
        // With no ramp, the end opacity text is never read. For example, "None" with "abc" as the
        // end opacity still yields a request.
        if (r.alphaGradient != ie::proc::AlphaGradient::None) {
            const std::optional<int> end = integerOf(edtEndOpacity);
            if (!end) return std::nullopt;
            r.endOpacity = *end;
        }
        break;
    }
    }
    return r;
}

} // namespace vst::tools

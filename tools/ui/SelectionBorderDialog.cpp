/*
 * Dialog for drawing a stroke across the selection. It offers either the current brush or custom
 * values, and the custom fields are enabled only while "Custom Values" is chosen. customBrush
 * turns those fields into a solid circular brush. FormShow resets the result tag and the operation
 * before each showing, but keeps the other fields as last left.
 */
#include "tools/ui/SelectionBorderDialog.h"

#include "app/Translation.h"
#include "tools/ToolEngineSettings.h"
#include "tools/ui/DialogRows.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace vst::tools {

using app::Translate;

TFormSelectionBorder::TFormSelectionBorder(QWidget* parent, ColorPicker pick)
    : QDialog(parent) {
    setObjectName("FormSelectionBorder");
    setWindowTitle(Translate("Draw Across Selection"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    m_rows = std::make_unique<DialogRows>(top);
    // Index 0 is the custom values and index 1 the current brush; usesCurrentBrush depends on this
    // order.
    ComboBox1 = m_rows->combo("ComboBox1", "Type:", { "Custom Values", "Current Brush" });
    btnColor = m_rows->color("btnColor", "Color:", pick);
    btnColor->setColor(0x0000FF);
    edtSize = m_rows->sliderEdit("edtSize", "Size:", 10, 0, 100);
    edtFeathering = m_rows->sliderEdit("edtFeathering", "Feathering:", 0, 0, 50);
    edtOpacity = m_rows->sliderEdit("edtOpacity", "Opacity:", 100, 0, 100);
    QStringList operations;
    // Lists operations 0 through Luminosity by name, so a combo index converts straight back to a
    // BlendOperation in customBrush.
    for (int i = 0; i <= int(ie::BlendOperation::Luminosity); ++i)
        operations << QString::fromUtf8(ie::blendOperationName(ie::BlendOperation(i)).data());
    cmbOperation = m_rows->combo("cmbOperation", "Operation:", {});
    cmbOperation->addItems(operations);
    layout->addWidget(top);
    layout->addWidget(okCancelButtons(this, Tag));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    updateEnabled();
}

TFormSelectionBorder::~TFormSelectionBorder() = default;

void TFormSelectionBorder::FormShow() {
    // Tag is reset here so that closing the dialog any way other than OK leaves it at 0.
    Tag = 0;
    cmbOperation->setCurrentIndex(0);
    updateEnabled();
}

bool TFormSelectionBorder::usesCurrentBrush() const {
    return ComboBox1->currentIndex() == 1;
}

void TFormSelectionBorder::updateEnabled() {
    const bool custom = !usesCurrentBrush();
    // Each field's label and slider are enabled or disabled together with it.
    for (QWidget* w : std::initializer_list<QWidget*> {
             btnColor, edtSize, edtFeathering, edtOpacity, cmbOperation }) {
        w->setEnabled(custom);
        if (QLabel* l = m_rows->labelOf(w)) l->setEnabled(custom);
        if (QSlider* s = m_rows->sliderOf(w)) s->setEnabled(custom);
    }
}

std::optional<ie::proc::BrushSettings> TFormSelectionBorder::customBrush() const {
    // A field that does not parse as an integer makes the whole brush nullopt.
    const std::optional<int> size = integerOf(edtSize);
    if (!size) return std::nullopt;
    const std::optional<int> feather = integerOf(edtFeathering);
    if (!feather) return std::nullopt;
    const std::optional<int> opacity = integerOf(edtOpacity);
    if (!opacity) return std::nullopt;
    ie::proc::BrushSettings b;
    b.fill = ie::proc::BrushFill::Solid;
    b.shape = ie::proc::BrushShape::Circle;
    b.step = 0;
    b.color = rgbaOf(btnColor->color());
    // A size of 0 becomes 1, so the brush always has at least a 1×1 footprint.
    b.width = b.height = std::max(1, *size);
    b.feathering = std::max(0, *feather);
    // Converts a percentage to 0–255: 100 gives 255, and 50 gives 127.5, which rounds to 128.
    b.transparency = std::clamp(int(std::nearbyint(*opacity * 255.0 / 100.0)), 0, 255);
    // An empty combo reports -1, which falls back to operation 0.
    b.operation = ie::BlendOperation(std::max(0, cmbOperation->currentIndex()));
    return b;
}

} // namespace vst::tools

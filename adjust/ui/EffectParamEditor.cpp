/*
 * Builds one form row per effect parameter and keeps each current value in m_rows. Colour
 * parameters get a colour button, and the others get a slider linked to a number box. Every edit
 * goes through changed, which clamps the value, ignores repeats, writes the value back to the
 * row's widgets through show, and reports it through onChanged. show sets m_filling while it
 * writes, so the widgets' own change signals are dropped instead of looping back.
 */
#include "adjust/ui/EffectParamEditor.h"

#include "app/Translation.h"
#include "tools/ui/ColorPrompt.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <cmath>

namespace vst::adjust {

namespace {

// Slider steps across a real range; whole-number ranges step by one.
constexpr int kRealSteps = 1000;

// Whole-number ranges get one step per unit, so 0 to 255 gives 255 steps; real ranges always get
// 1000 steps.
int stepsOf(const ie::EffectParam& p) {
    return p.kind == ie::ParamKind::Real ? kRealSteps : int(p.max - p.min);
}

// A linear map onto 0 to steps: a real parameter from -1 to 1 at 0.5 gives round(1.5 / 2 * 1000) =
// 750.
int toSlider(const ie::EffectParam& p, double v) {
    return int(std::lround((v - p.min) / (p.max - p.min) * stepsOf(p)));
}

// The inverse of toSlider, so step 750 of -1 to 1 gives 0.5. Whole-number results are rounded to
// stay integral.
double fromSlider(const ie::EffectParam& p, int step) {
    const double v = p.min + (p.max - p.min) * step / stepsOf(p);
    return p.kind == ie::ParamKind::Real ? v : std::round(v);
}

// Colour values pack red, green and blue into bits 16 to 23, 8 to 15 and 0 to 7; any higher bits
// are dropped.
QColor colorOf(double v) {
    const auto c = static_cast<std::uint32_t>(v);
    return QColor(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255));
}

void paintButton(QWidget* button, double v) {
    button->setStyleSheet("background-color: " + colorOf(v).name() + ";");
}

} // namespace

// A dot becomes a space, and each capital becomes a space followed by its lowercase letter. Then
// the first character is capitalised, so "edge.blurRadius" gives "Edge blur radius".
QString paramLabel(const char* id) {
    QString text;
    for (const char* c = id; *c; ++c) {
        if (*c == '.') {
            text += ' ';
        } else if (*c >= 'A' && *c <= 'Z') {
            text += ' ';
            text += QChar(*c).toLower();
        } else {
            text += QChar(*c);
        }
    }
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

EffectParamEditor::EffectParamEditor(std::span<const ie::EffectParam> params, QWidget* parent)
    : QWidget(parent) {
    auto* form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rows.reserve(params.size());
    for (const ie::EffectParam& p : params) {
        // m_rows was reserved to the full size, so `row` stays valid while later rows are added.
        // The handlers capture the index, not the row.
        Row& row = m_rows.emplace_back(Row { p });
        row.value = p.defaultValue;
        const std::size_t index = m_rows.size() - 1;
        const QString label = app::Translate(paramLabel(p.id));
        if (p.kind == ie::ParamKind::Color) {
            auto* button = new QPushButton();
            button->setObjectName(QString::fromLatin1(p.id));
            button->setAccessibleName(label);
            connect(button, &QPushButton::clicked, this, [this, index, button] {
                const std::optional<QColor> c
                    = tools::promptColorBelow(button, colorOf(m_rows[index].value));
                if (c) setValue(index, double((c->red() << 16) | (c->green() << 8) | c->blue()));
            });
            row.colorButton = button;
            form->addRow(label + ":", button);
            continue;
        }
        auto* line = new QHBoxLayout();
        row.slider = new QSlider(Qt::Horizontal);
        row.slider->setRange(0, stepsOf(p));
        row.slider->setAccessibleName(label);
        row.number = new QDoubleSpinBox();
        row.number->setObjectName(QString::fromLatin1(p.id));
        row.number->setAccessibleName(label);
        row.number->setRange(p.min, p.max);
        row.number->setDecimals(p.kind == ie::ParamKind::Real ? 2 : 0);
        // With keyboard tracking off, typing reports only finished entries instead of each
        // keystroke.
        row.number->setKeyboardTracking(false);
        connect(row.slider, &QSlider::valueChanged, this,
            [this, index](int step) { changed(index, fromSlider(m_rows[index].param, step)); });
        connect(row.number, &QDoubleSpinBox::valueChanged, this,
            [this, index](double v) { changed(index, v); });
        line->addWidget(row.slider, 1);
        line->addWidget(row.number);
        form->addRow(label + ":", line);
    }
    // The widgets are filled only after all rows exist, and show's m_filling guard keeps those
    // first values from being reported.
    for (Row& row : m_rows)
        show(row);
}

void EffectParamEditor::show(Row& row) {
    const bool was = std::exchange(m_filling, true);
    if (row.colorButton) paintButton(row.colorButton, row.value);
    if (row.slider) row.slider->setValue(toSlider(row.param, row.value));
    if (row.number) row.number->setValue(row.value);
    m_filling = was;
}

// Values beyond the row count are ignored, and rows beyond the values keep their value. Values set
// here are shown without clamping and without calling onChanged.
void EffectParamEditor::setValues(const std::vector<double>& values) {
    for (std::size_t i = 0; i < m_rows.size() && i < values.size(); ++i) {
        m_rows[i].value = values[i];
        show(m_rows[i]);
    }
}

std::vector<double> EffectParamEditor::values() const {
    std::vector<double> out;
    for (const Row& row : m_rows)
        out.push_back(row.value);
    return out;
}

void EffectParamEditor::setValue(std::size_t index, double value) {
    changed(index, value);
}

void EffectParamEditor::changed(std::size_t index, double value) {
    if (m_filling || index >= m_rows.size()) return;
    Row& row = m_rows[index];
    value = row.param.clamp(value);
    if (value == row.value) return;
    row.value = value;
    show(row);
    if (onChanged) onChanged(index, value);
}

} // namespace vst::adjust

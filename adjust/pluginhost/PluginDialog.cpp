/*
 * Builds the parameter dialog shown in the helper process from a plug-in's table. Each parameter
 * becomes a row with a slider and a spin box that follow each other; the slider works in integers
 * scaled by ten to the power of the clamped number of decimals. Only the spin boxes are kept, and
 * values() reads them back in table order once the dialog has been accepted.
 */
#include "adjust/pluginhost/PluginDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vst::pluginhost {

namespace {

// Slider steps per unit of a value with `decimals` digits after the point.
int stepsPerUnit(int decimals) {
    // Decimals are clamped to 0 to 3, so 2 gives 100 steps per unit and a negative count gives 1.
    return int(std::pow(10, std::clamp(decimals, 0, 3)));
}

} // namespace

PluginDialog::PluginDialog(
    const vst_filter_info& info, const QString& okText, const QString& cancelText) {
    setWindowTitle(QString::fromUtf8(info.name));
    setObjectName("PluginDialog");
    // The editor's window waits behind; the plug-in's dialog must not hide below it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    for (int i = 0; i < info.param_count; ++i) {
        const vst_filter_param& p = info.params[i];
        const QString caption = QString::fromUtf8(p.caption);
        const int scale = stepsPerUnit(p.decimals);
        auto* box = new QDoubleSpinBox(this);
        box->setDecimals(std::clamp(p.decimals, 0, 3));
        box->setRange(p.minimum, p.maximum);
        box->setValue(p.value);
        box->setAccessibleName(caption);
        auto* slider = new QSlider(Qt::Horizontal, this);
        // Worked example: a range of -2.5 to 2.5 with one decimal gives a slider from -25 to 25.
        slider->setRange(int(std::lround(p.minimum * scale)), int(std::lround(p.maximum * scale)));
        slider->setValue(int(std::lround(p.value * scale)));
        slider->setMinimumWidth(180);
        slider->setAccessibleName(caption);
        connect(slider, &QSlider::valueChanged, box, [box, scale](int v) {
            // When the box moves the slider, the slider's signal finds the rounded values already
            // equal and leaves the box alone, so the two do not keep setting each other.
            if (std::lround(box->value() * scale) != v) box->setValue(double(v) / scale);
        });
        connect(box, &QDoubleSpinBox::valueChanged, slider,
            [slider, scale](double v) { slider->setValue(int(std::lround(v * scale))); });
        auto* row = new QHBoxLayout();
        row->addWidget(slider, 1);
        row->addWidget(box);
        form->addRow(caption, row);
        // Only the spin box is kept, so the box holds the value that values() reports.
        m_boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button texts come from the caller, and the accessible names repeat them.
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(okText);
    buttons->button(QDialogButtonBox::Cancel)->setText(cancelText);
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(cancelText);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<double> PluginDialog::values() const {
    std::vector<double> out;
    for (const QDoubleSpinBox* box : m_boxes)
        out.push_back(box->value());
    return out;
}

} // namespace vst::pluginhost

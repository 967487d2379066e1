// Controls made from parameter descriptors: a slider with a number box for each number, a colour
// button for each colour; nothing is written per effect.
#pragma once

#include "effects/EffectParam.h"

#include <QWidget>
#include <functional>
#include <span>
#include <vector>

class QDoubleSpinBox;
class QSlider;

namespace vst::adjust {

/// "red.inBlack" -> "Red in black": the English label shown (translated) for a parameter id.
QString paramLabel(const char* id);

class EffectParamEditor : public QWidget {
public:
    EffectParamEditor(std::span<const ie::EffectParam> params, QWidget* parent = nullptr);

    /// Shows `values` (one per parameter) without reporting changes.
    void setValues(const std::vector<double>& values);
    std::vector<double> values() const;
    /// Sets one value as the user would, reporting the change.
    void setValue(std::size_t index, double value);

    /// Called when the user changes parameter `index`.
    std::function<void(std::size_t index, double value)> onChanged;

private:
    struct Row {
        ie::EffectParam param;
        QSlider* slider = nullptr;
        QDoubleSpinBox* number = nullptr;
        QWidget* colorButton = nullptr;
        double value = 0;
    };
    void show(Row& row);
    void changed(std::size_t index, double value);

    std::vector<Row> m_rows;
    bool m_filling = false;
};

} // namespace vst::adjust

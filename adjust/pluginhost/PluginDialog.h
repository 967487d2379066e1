// The dialog a plug-in filter shows in the helper process, built from its parameter table: one
// slider and number box per value.
#pragma once

#include "adjust/plugin/vst_filter_plugin.h"

#include <QDialog>
#include <vector>

class QDoubleSpinBox;

namespace vst::pluginhost {

class PluginDialog : public QDialog {
public:
    PluginDialog(const vst_filter_info& info, const QString& okText, const QString& cancelText);
    /// The values as the dialog holds them, in the table's order.
    std::vector<double> values() const;

private:
    std::vector<QDoubleSpinBox*> m_boxes;
};

} // namespace vst::pluginhost

// The right-hand panel of the main window: Variants, the Layers area and History, one above the
// other.
#pragma once

#include "project/ui/PanelContext.h"

#include <QWidget>
#include <memory>

class QLabel;
class QMainWindow;

namespace vst::project {

class HistoryController;
class HistoryPanel;
class VariantsController;
class VariantsPanel;

/// Holds the three panels in a splitter and the controllers of Variants and History.
class RightPanel : public QWidget {
public:
    RightPanel(const PanelContext& context, QWidget* parent = nullptr);
    ~RightPanel() override;

    /// Docks the panel on the right of `window`, without a title bar, not movable.
    static RightPanel* installInto(QMainWindow& window, const PanelContext& context);

    void lbVersionsUpdate();
    void UpdateHistoryList();
    void translateTexts();

    VariantsPanel& variantsPanel() const { return *m_variantsPanel; }
    HistoryPanel& historyPanel() const { return *m_historyPanel; }
    VariantsController& variants() const { return *m_variants; }
    HistoryController& history() const { return *m_history; }
    /// The area between Variants and History that the layer list goes into.
    QWidget& layersArea() const { return *m_layersArea; }

private:
    VariantsPanel* m_variantsPanel;
    HistoryPanel* m_historyPanel;
    QWidget* m_layersPanel;
    QWidget* m_layersArea;
    QLabel* m_layersCaption;
    // Destroyed before the panels they watch.
    std::unique_ptr<VariantsController> m_variants;
    std::unique_ptr<HistoryController> m_history;
};

} // namespace vst::project

// The right-hand panel of the main window: Variants, the Layers area and History, one above the
// other.
#pragma once

#include "project/ui/PanelContext.h"

#include <QWidget>
#include <memory>

class QLabel;
class QMainWindow;

namespace vst::project {

class THistoryController;
class THistoryPanel;
class TVariantsController;
class TVariantsPanel;

/// Holds the three panels in a splitter and the controllers of Variants and History.
class TRightPanel : public QWidget {
public:
    TRightPanel(const PanelContext& context, QWidget* parent = nullptr);
    ~TRightPanel() override;

    /// Docks the panel on the right of `window`, without a title bar, not movable.
    static TRightPanel* installInto(QMainWindow& window, const PanelContext& context);

    void lbVersionsUpdate();
    void UpdateHistoryList();
    void translateTexts();

    TVariantsPanel& variantsPanel() const { return *m_variantsPanel; }
    THistoryPanel& historyPanel() const { return *m_historyPanel; }
    TVariantsController& variants() const { return *m_variants; }
    THistoryController& history() const { return *m_history; }
    /// The area between Variants and History that the layer list goes into.
    QWidget& layersArea() const { return *m_layersArea; }

private:
    TVariantsPanel* m_variantsPanel;
    THistoryPanel* m_historyPanel;
    QWidget* m_layersPanel;
    QWidget* m_layersArea;
    QLabel* m_layersCaption;
    // Destroyed before the panels they watch.
    std::unique_ptr<TVariantsController> m_variants;
    std::unique_ptr<THistoryController> m_history;
};

} // namespace vst::project

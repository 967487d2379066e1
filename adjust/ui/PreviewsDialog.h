// The adjustment dialog with previews: one page per effect operation, each page's controls made
// from the operation's parameter descriptors, a before/after preview of a reduced copy rendered
// off the interface thread, and the filter catalogue with a live thumbnail per effect.
#pragma once

#include "adjust/PreviewsParams.h"
#include "effects/ImageEffect.h"

#include <QDialog>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace vst::adjust {

class EffectParamEditor;
class PreviewRenderer;

/// What the dialog opens with.
struct PreviewsRequest {
    std::vector<ie::EffectOp> pages;
    int group = 0; ///< the catalogue group an OtherEffects page lists (0 = all)
    PreviewsParams params = kVariantPreviewsParams;
    /// Keep these values instead of the defaults (editing a stored preset).
    std::optional<ie::ImageEffect> initial = {};
};

/// `Tag` is 0 while shown and 1 after OK; effect() is the confirmed effect of the current page.
class PreviewsDialog : public QDialog {
public:
    PreviewsDialog(
        const ie::Bitmap& picture, const PreviewsRequest& request, QWidget* parent = nullptr);
    ~PreviewsDialog() override;

    /// The current page's effect with the values shown.
    ie::ImageEffect effect() const;
    /// Shows page `op` (one of the request's pages).
    void showPage(ie::EffectOp op);
    /// Sets parameter `id` of the current page as the user would (the preview follows).
    void setParam(const char* id, double value);
    /// Catalogue pages: chooses effect `row` of the list.
    void chooseCatalogueEffect(int row);
    void okClick();
    void resetClick();
    /// The renderer of the large preview (tests wait on it).
    PreviewRenderer& renderer() { return *m_renderer; }
    /// The after picture last shown.
    QImage afterImage() const;

    int Tag = 0;

private:
    void buildPage(ie::EffectOp op);
    /// Shows `effect` (the catalogue page's) in the controls of its page.
    void showValues(const ie::ImageEffect& effect);
    QWidget* catalogueControls();
    void fillCatalogue();
    void rebuildInnerEditor();
    void valueChanged();
    void renderPreview();
    ie::ImageEffect& current() { return m_effects.at(m_page); }

    PreviewsRequest m_request;
    ie::EffectOp m_page;
    PageEffects m_effects;
    PageEffects m_opened; ///< the values each page opened with (what a soft Reset restores)
    std::map<ie::EffectOp, EffectParamEditor*> m_editors;
    std::unique_ptr<PreviewRenderer> m_renderer;
    std::vector<std::unique_ptr<PreviewRenderer>> m_thumbnails;

    QListWidget* lbPages = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListWidget* lbEffects = nullptr;
    QWidget* m_innerHolder = nullptr;
    EffectParamEditor* m_innerEditor = nullptr;
    QLabel* imgBefore = nullptr;
    QLabel* imgAfter = nullptr;
    QLabel* lblError = nullptr;
    QCheckBox* chkLockPreview = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOK = nullptr;
};

} // namespace vst::adjust

// The Layer and Image menus' layer commands: new layers, via copy or cut, duplicate (also into
// another tab), remove, merge, crop to the selected layers, reveal all, the background
// conversion, arrange, and the mask commands.
#pragma once

#include "tools/layers/LayerMasks.h"
#include "tools/ui/LayersContext.h"

#include <QObject>
#include <functional>
#include <optional>

class QMenu;

namespace ie {
class Document;
}

namespace vst::tools {

class TFormEffects;
class LayersController;

class LayerMenuActions : public QObject {
public:
    LayerMenuActions(LayersController& layers, const LayersContext& context);

    /// The image file of "Mask from Image File": the file dialog on the `examples` folder beside
    /// the program; none when cancelled. Tests replace it.
    std::function<std::optional<QString>()> askMaskImageFile;

    void ActionLayerViaCopyExecute(bool cut);
    void ActionLayerDuplicateExecute();
    /// Rebuilds the "Duplicate Into" submenu: one entry per other editor tab.
    void UpdateLayerCopyToList();
    /// A "Duplicate Into" entry: the current layer into the visible view of tab `tabIndex`.
    void duplicateInto(int tabIndex);
    void ActionMergeAllExecute();
    void ActionMergeSelectedExecute();
    void ActionCropToSelectedExecute();
    void ActionRevealAllExecute();
    void ActionLayerMaskAddExecute(MaskKind kind);
    void ActionLayerMaskSetThisLayerAsMaskExecute();
    void ActionLayerUnsetThisMaskExecute();
    /// Shows the effects dialog modally for the active variant's selected layers.
    void ActionEffectsExecute();
    /// The effects dialog, made on first use and kept.
    TFormEffects& effectsDialog();
    /// Starts a showing of the effects dialog for the active variant without running it (the
    /// first half of ActionEffectsExecute). False without an active variant.
    bool showEffects();

private:
    /// Runs `command` on the active document; when it reports a change the views and lists follow.
    void run(const std::function<bool(ie::Document&)>& command);
    void connectAction(const char* name, std::function<void()> handler);

    LayersController& m_layers;
    LayersContext m_ctx;
    QMenu* m_duplicateInto = nullptr;
    TFormEffects* m_effects = nullptr;
};

} // namespace vst::tools

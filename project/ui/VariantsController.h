// The Variants panel's handlers: switching, duplicating, renaming, reordering and removing the
// variants of the active editor tab.
#pragma once

#include "project/ui/PanelContext.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace ie {
class Document;
}

namespace vst::project {

class TCloseTabSheet;
class VariantsPanel;
class VariantView;

/// Drives `lbVersions` and the variant buttons of a VariantsPanel; must go before the panel
/// does (it watches the panel's events).
class VariantsController : public QObject {
public:
    VariantsController(VariantsPanel& panel, const PanelContext& context);

    /// Rebuilds the list and its thumbnails for the active tab.
    void lbVersionsUpdate();
    /// Switches to the selected variant; a given `Sender` (a click) on the already selected
    /// item opens the in-place name editor.
    void lbVersionsClick(QObject* Sender);
    void btAddVersionClick();
    /// Appends a variant of the active tab holding `document`, named `name`, set up like a
    /// duplicate of the active variant; the active variant stays active. Refreshes only when
    /// `refresh` is set (a caller adding several refreshes once).
    VariantView* addVariant(
        std::unique_ptr<ie::Document> document, const QString& name, bool refresh = true);
    /// Appends a copy of `source` named `name` to `tab` without switching to it; returns it.
    VariantView* addVariantCopy(
        TCloseTabSheet& tab, const VariantView& source, const QString& name);
    void btnSetAsMainVersionClick();
    void btnRemoveVersionClick();
    void miRenameVersionClick();
    /// Enter renames to the editor's text, Escape leaves the name; both close the editor and
    /// set `Key` to 0.
    void Edit1KeyPress(int& Key);
    void UpdateLabelNoVariants();

    /// Rebuilds the history list after a switch (the History panel's UpdateHistoryList).
    std::function<void()> UpdateHistoryList;
    /// The Rename input box; the program shows QInputDialog, tests answer directly.
    AskText askNewName;
    /// The presets commands (the button and pop-up item appear once set).
    void setPresetCommands(std::function<void()> createVariants, std::function<void()> edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Appends a variant holding `document`, named `name`, set up like a duplicate of `source`.
    VariantView* appendVariant(TCloseTabSheet& tab, const VariantView& source,
        std::unique_ptr<ie::Document> document, const QString& name);
    void connectPanel();
    void showEditor(int index);
    void hideEditor();
    /// Applies a rename after the checks; false when refused (with its message).
    bool renameVariant(int index, const QString& newName);
    void variantsChanged();
    void configureCopy(VariantView& copy, const VariantView& source) const;
    void showContextMenu(const QPoint& pos);
    /// Redraws the thumbnail of a variant whose image changed (a placed layer, undo, redo ...).
    void followImageChanges(VariantView* view);
    void refreshOutdatedThumbnail();

    VariantsPanel& m_panel;
    PanelContext m_ctx;
    bool m_filling = false; // the list is being rebuilt: its row changes are not clicks
    bool m_pressing = false; // inside a mouse press: its row change is handled as a click
    bool m_pressLeft = false;
    std::function<void()> m_createFromPresets;
    std::function<void()> m_editPresets;
    // Changes come in bursts (a brush stroke): the thumbnail is redrawn once they pause.
    QTimer m_thumbnailTimer;
    QPointer<VariantView> m_outdated;
};

} // namespace vst::project

// The Edit menu's selection and clipboard commands, with the fill and border dialogs.
#pragma once

#include "app/OptionFields.h"
#include "tools/ui/ClipboardImage.h"
#include "tools/ui/ColorButton.h"

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QDialog;
class QWidget;

namespace ie {
class Document;
}
namespace vst::project {
class EditorTabs;
class VariantView;
} // namespace vst::project

namespace vst::tools {

class ToolController;
class TFormFillSelection;
class TFormSelectionBorder;

/// What the selection commands use of the main window.
struct SelectionContext {
    project::EditorTabs& tabs;
    app::OptionFields& fields;
    ToolController& tools;
    std::function<QAction*(const QString& name)> action;
    std::function<void()> UpdateButtonStatus;
    std::function<void()> UpdateHistoryList;
    /// The layers panel follows a change of the layer stack.
    std::function<void()> layersChanged;
    /// CheckNonImageLayersAndAskToRasterize(true, 0): false cancels the command.
    std::function<bool()> askToRasterize;
    /// Leaves full-screen mode when it is on.
    std::function<void()> leaveFullScreen;
};

class SelectionActions : public QObject {
public:
    SelectionActions(QWidget* window, SelectionContext context);

    void ActionSelectAllExecute();
    void ActionDeselectExecute();
    void ActionInvertSelectionExecute();
    void ActionCropToSelectionExecute();
    void ActionDetectObjectExecute();
    void ActionCopyExecute();
    void ActionCutExecute();
    void ActionPasteExecute();
    void ActionPasteIntoSelectionExecute();
    void ActionClearExecute();
    void ActionCopyToNewLayerExecute(bool cut);
    void ActionFillExecute();
    void ActionBorderExecute();
    void ActionBlendExecute();
    void ActionBlurOutsideSelection_LowExecute(int radius);

    /// The dialogs, made on first use and kept for the run.
    TFormFillSelection& fillDialog();
    TFormSelectionBorder& borderDialog();
    /// Shows a dialog modally; tests replace it to drive the dialog.
    std::function<void(QDialog&)> showModal;
    /// The Blend command's image file; none when cancelled.
    std::function<std::optional<QString>()> askBlendFile;
    /// The Blend command's percentage text; none when cancelled.
    std::function<std::optional<QString>()> askBlendValue;

private:
    void connectAction(const char* name, std::function<void()> handler);
    /// Runs `command` on the active document; a change refreshes the view and the lists.
    bool run(const std::function<bool(ie::Document&)>& command);
    void refresh(project::VariantView& view);
    /// The clipboard's image for the paste commands; none when there is no view or no readable
    /// image (a failure to read it is shown).
    std::optional<ClipboardImage> clipboardForPaste();

    QWidget* m_window;
    SelectionContext m_ctx;
    TFormFillSelection* m_fill = nullptr;
    TFormSelectionBorder* m_border = nullptr;
};

} // namespace vst::tools

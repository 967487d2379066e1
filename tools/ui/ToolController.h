// The tool bar and the tool cards: choosing a tool, filling its card from the tool-settings
// fields and configuring the active view's interaction from them.
#pragma once

#include "app/OptionFields.h"
#include "tools/BrushLibrary.h"
#include "tools/ToolTable.h"
#include "tools/ui/CardBuilder.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QDockWidget;
class QLabel;
class QMainWindow;
class QStackedWidget;
class QToolButton;

namespace ie {
class ImageView;
class Layer;
class TextLayerEditor;
enum class UserInteractionEvent;
} // namespace ie

namespace vst::project {
class EditorTabs;
class VariantView;
} // namespace vst::project

namespace vst::tools {

class TFormTrackBar;
class GeometryTools;
class TFormToolSizeAdjustment;
class TFormToolAngleAdjustment;

/// What the tools use of the main window.
struct ToolContext {
    project::EditorTabs& tabs;
    app::OptionFields& fields;
    bool& SkipChangeEvent;
    QString samplesFolder;
    /// Places a tool button in the tool bar (PanelTop), after those placed before.
    std::function<void(QWidget*)> addToolButton;
    std::function<void()> UpdateButtonStatus;
    std::function<void(bool UpdateOnlyZoom)> UpdateStatusCaption;
    std::function<void()> toggleFullScreen;
    std::function<void()> UpdateHistoryList;
    /// Shows an error of a tool (already translated).
    std::function<void(const QString&)> showError;
};

/// Owns the 21 tool buttons, the settings panel `panSettings` with the cards of `pcControls`, and
/// the slider pop-ups. The active tool is the pressed button.
class ToolController : public QObject {
public:
    ToolController(QMainWindow& window, ToolContext context);
    ~ToolController() override;

    /// The btn...ToolClick handlers: presses the tool's button, fills its card from the fields,
    /// configures the active view and shows the card.
    void btnToolClick(Tool tool);
    Tool activeTool() const { return m_active; }
    /// OnChange of pcControls: a card shown by other means presses its tool.
    void pcControlsChange(int index);
    /// Presses the cursor tool when the active view is not the one configured last (a new tab, a
    /// tab switch, a variant switch).
    void followActiveView();
    /// The view's progress through an edit (clone start and end, a picked colour).
    void ImageEnUserInteraction(ie::UserInteractionEvent event, int info);
    /// Moves the selected unlocked layers (the background excepted) by one pixel; true when the
    /// key was an arrow.
    bool FormKeyDown(int key);
    /// Texts in the current language.
    void translate();
    /// Pushes the fields into the active view's tool again (after a card control changed).
    void applyActiveTool();

    /// Ends a cloning in progress (the clone card's "Finish").
    void btnFinish3Click();
    /// Gives the colour-picker card's colour, within its tolerance, the new colour.
    void btnReplaceColorOKClick();
    /// Strokes the brush along the selected paths onto the first image layer below them.
    void btnBrushAlongThePathClick();
    /// The zoom card's mode (0 "Zoom In/Out", 1 "Select Zoom Area").
    void cmbZoomChange(int ItemIndex);

    const BrushLibrary& library() const { return m_library; }
    BrushLibrary& library() { return m_library; }
    /// What the last brush build could not read (empty when all files were there).
    const QString& missingBrushFile() const { return m_missingFile; }
    QStackedWidget* pcControls() const { return m_cards; }
    /// The vector cards' buttons and the in-place text editor's hand-over.
    void btnEditTextClick();
    void btnFinish1Click();
    void btnPolylinefromPathClick();
    void btnSelectionfromPathClick();
    /// The Layer menu's "Convert to Polyline" on the selected shapes and polylines.
    void ActionLayerConvertToPolylineExecute();
    void ImageEnActivateTextEditor();
    void ImageEnDeactivateTextEditor(bool rich);
    void RichEditorTextValuesToCurrentFormattedTextValues();
    bool isCurrentLayerAPath() const;
    /// The open in-place text editor, if any.
    ie::TextLayerEditor* textEditor() const { return m_textEditor.get(); }
    /// Closes the in-place text editor, writing its text back; false when none was open.
    bool endTextEditor();
    /// Records the merged properties step before a card edit changes layers.
    std::function<void()> AddPropsEditedRecordToHistory;
    /// The crop, warp, horizon and measure tools.
    GeometryTools& geometryTools() { return *m_geometryTools; }
    /// Asks for a colour (tests script it).
    std::function<std::optional<app::TColor>(app::TColor)> pickColor;

private:
    void buildButtons();
    void buildPanel(QMainWindow& window);
    void buildCards();
    QWidget* newCard(Tool tool);
    void buildPositionCard(QWidget* card);
    /// The Position card's "Align to:", align, equal-gap and layer transform buttons.
    void buildPositionCommands(CardBuilder& b, QWidget* card);
    void buildHandCard(QWidget* card);
    void buildZoomCard(QWidget* card);
    void buildPencilCard(QWidget* card);
    void buildBrushCard(QWidget* card);
    void buildEraserCard(QWidget* card);
    void buildRetouchCard(QWidget* card);
    void buildHealCard(QWidget* card);
    void buildCloneCard(QWidget* card);
    void buildFillCard(QWidget* card);
    void buildColorPickerCard(QWidget* card);
    void buildUnbuiltCard(QWidget* card);
    void buildSelectCard(QWidget* card);
    /// The Select card's handlers: the selection shape (presses the Select tool) and the magic
    /// wand's tolerance (written to the active view whatever the tool).
    void cmbSelectToolChange();
    void edtSelect_ToleranceChange();
    void configureSelect(ie::ImageView& view);
    // The vector tools (VectorCards.cpp).
    void buildTextCard(QWidget* card);
    void buildShapeCard(QWidget* card);
    void buildLineCard(QWidget* card);
    void buildPolylineCard(QWidget* card);
    void buildPathCard(QWidget* card);
    QCheckBox* cardCheck(CardBuilder& b, QWidget* card, const char* name, const char* text,
        bool& field, std::function<void()> onValue);
    QWidget* styleButtons(CardBuilder& b, QWidget* card, const char* prefix, app::FontStyle& field,
        std::function<void()> onValue);
    void effectsButton(CardBuilder& b, const char* name);
    void triggerAction(const QString& name);
    /// A card edit of `tool`'s card: applied to the selected layers of its kind while the tool
    /// is active, after one properties record in the history.
    void applyCardEdit(Tool tool, const std::function<void(ie::Layer&)>& change);
    void formattedEdit();
    void updateVectorCardStates();
    void paintGradientLists();
    std::unique_ptr<ie::Layer> newVectorLayer(Tool tool) const;
    void configureVector(Tool tool, ie::ImageView& view);
    void layerMade(Tool tool, ie::ImageView& view, int index);
    /// Reads the first selected layer of the tool's kind into the fields.
    void readVectorFields(Tool tool);
    void startTextEditor(ie::ImageView& view, int index);
    void updateBrushControls();
    /// The Position card shows the view's own layer options.
    void readPositionCard();
    /// UpdateTabsOfPageControlLeftTop: shows `card` and its caption in the header.
    void UpdateTabsOfPageControlLeftTop(QWidget* card);
    void configureView(Tool tool, project::VariantView& view);
    void watch(ie::ImageView* view);
    QImage tipPreview() const;
    QWidget* control(const char* name) const;

    ToolContext m_ctx;
    BrushLibrary m_library;
    CardBindings m_bindings;
    std::unique_ptr<CardHost> m_host;
    std::unique_ptr<GeometryTools> m_geometryTools;
    TFormTrackBar* m_trackBar = nullptr;
    TFormToolSizeAdjustment* m_sizePopup = nullptr;
    TFormToolAngleAdjustment* m_anglePopup = nullptr;
    QButtonGroup* m_group = nullptr;
    std::array<QToolButton*, kToolCount> m_buttons {};
    std::array<QWidget*, kToolCount> m_cardOf {};
    QDockWidget* m_dock = nullptr;
    QWidget* panSettings = nullptr;
    QLabel* Panel13 = nullptr;
    QStackedWidget* m_cards = nullptr;
    Tool m_active = Tool::Cursor;
    QPointer<QObject> m_configured; // the view configured last
    QString m_missingFile;
    int m_zoomMode = 0;
    int m_cellSize = 10;
    int m_alignTo = 0; // "Align to:" 0 selection, 1 canvas
    int m_replaceWith = 0;
    int m_replaceTolerance = 10;
    app::TColor m_replaceColor = 0x0000FF;
    int m_selectTool = 0;
    int m_selectMode = 0;
    int m_selectFeather = 0;
    int m_selectTolerance = 15;
    std::unique_ptr<ie::TextLayerEditor> m_textEditor;
};

} // namespace vst::tools

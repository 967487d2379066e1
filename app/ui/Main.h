// The main window: the composition root that owns the editor page control, the panels, the
// menu and one controller per subsystem, and handles starting, hand-overs, drops and closing.
#pragma once

#include "app/HandOverRecord.h"
#include "app/OptionFields.h"
#include "app/RecentFiles.h"
#include "project/ui/EditorTabs.h"

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vst::dialogs {
class AuxiliaryActions;
class TFormCullAndOpenDialog;
class TFormNewImage;
class HelpActions;
} // namespace vst::dialogs

namespace vst::project {
class AutoSaveController;
class EditorPageControl;
class FileActions;
class RightPanel;
class VariantView;
} // namespace vst::project

namespace vst::tools {
class TFormLibrary;
class LayerMenuActions;
class LayersController;
class SelectionActions;
class ToolController;
class LayerTransformActions;
} // namespace vst::tools
namespace vst::adjust {
class AdjustController;
class PluginController;
class PresetsController;
class GeometryController;
} // namespace vst::adjust
namespace vst::ai::ui {
class AIEditActions;
}

namespace vst::app {

class TitleBarCaption;
class TopPanel;

/// Where the main window finds its files; the program's come from AppFolders, tests give
/// temporary ones.
struct MainFormFolders {
    QString installation; ///< transl.dt sits here, and the samples folder's sources
    QString applicationData; ///< recent.txt
    QString samples;
    QString temporary; ///< the codecs' temporary files
};

/// The folders of the running program.
MainFormFolders programFolders();

/// Set once a file came from outside the window (the command line or a hand-over).
extern bool CommandLineHandled;

class TRovazEvaderurMainForm : public QMainWindow, public project::EditorTabsHost {
public:
    /// `commandLineFile` is ParamStr(1), empty when none. Runs FormCreate.
    explicit TRovazEvaderurMainForm(const QString& commandLineFile = {},
        const MainFormFolders& folders = programFolders(), QWidget* parent = nullptr);
    ~TRovazEvaderurMainForm() override;

    // Start, hand-overs, drops and closing.
    void FormCreate();
    void FormShow();
    /// Asks every tab from the last to the first; saves the settings in any case.
    void FormCloseQuery(bool& CanClose);
    void FormDestroy();
    void WMCopyData(const QString& path);
    void WMRestoreInstance(std::uint64_t wParam, std::uint64_t lParam);
    void WMDropFiles(const QStringList& files);
    /// A message from a later start: a hand-over of an existing file or the bring-to-front pair.
    void handleInstanceMessage(const InstanceMessage& message);

    // Refresh routines.
    void UpdateButtonStatus();
    void UpdateStatusCaption(bool UpdateOnlyZoom);
    void UpdateStartScreen();

    // Language.
    void TranslateInterface();
    void UpdateLanguageMenu();
    void LanguageMenuItemClick(QAction* sender);
    void AddLanguageClick();
    /// The text of the "Add Language..." and "Help Us Translate..." box.
    static QString addLanguageText();

    // View options.
    void ActionAlwaysOnTopExecute();
    void ActionRulersExecute();
    void ZoomFilterClick(ie::ResampleFilter filter);
    void UpdateUnits();
    void UnitsMenuItemClick(QAction* sender);
    /// The Autosave submenu: the sender's "Tag" is AutoSaveMinutes (0 off).
    void AutoSaveMenuItemClick(QAction* sender);

    // Window frame: full screen and zoom.
    /// Full screen on or off; turning it on needs an active variant.
    void SetFullScreen(bool enable);
    bool isInFullScreen() const { return m_inFullScreen; }
    void ActionFullScreenExecute();
    /// The full-screen buttons of the zoom and hand tool cards.
    void btnFullScreenClick();
    /// The seven zoom presets: the sender's "Tag" is the zoom in per cent; below 2 fits.
    void ActionView_10Execute(QAction* sender);
    void ActionZoomToFitExecute();
    /// The zoom box: Enter applies a zoom typed as "150" or "150%".
    void EdZoomKeyDown(int Key);
    /// The zoom tool's mode: 0 "Zoom In/Out", 1 "Select Zoom Area".
    void cmbZoomChange(int ItemIndex);
    /// The title bar's text: strCaptionAdd, the application name and its version.
    QString titleBarText() const;
    /// Bounds and state of the window before full screen.
    QRect prevrect;
    Qt::WindowStates prevws;
    /// The window frame's margins (none without a window manager).
    QMargins frameMargins() const;

    /// Save of the active tab; sets the Save action's "Tag" to 1 when it saved.
    void ActionSaveExecute();
    /// Save As, Export As, the batch commands, Open Recent, Open and Place, file associations.
    project::FileActions& fileActions() { return *m_files; }
    /// Open: the cull-and-open browser, then every page of each marked file in strip order.
    void ActionOpenExecute();
    /// The cull-and-open browser, made on first use and kept for the whole run: it keeps its
    /// folder, sort and filter between uses.
    dialogs::TFormCullAndOpenDialog& cullAndOpenDialog();
    /// New: the New Image dialog, then a tab with the image it describes.
    void ActionNewExecute();
    /// The New Image dialog, made on first use and kept: it keeps size, unit, DPI and fill.
    dialogs::TFormNewImage& newImageDialog();
    /// Graphic Library: shows the library window beside the main window.
    void ActionGraphicLibraryExecute();
    /// The library window, made on first use and kept for the whole run.
    tools::TFormLibrary& graphicLibrary();

    project::EditorTabs& editorTabs() { return *m_tabs; }
    /// Autosave into recovery files, and the recovery offered at start.
    project::AutoSaveController& autoSave() { return *m_autoSave; }
    /// The tool bar, the tool cards and the tools' handlers.
    tools::ToolController& tools() { return *m_tools; }
    /// The Colors and Filters commands, and the presets.
    adjust::AdjustController& adjustments() { return *m_adjust; }
    adjust::PresetsController& presets() { return *m_presets; }
    /// The "Third-Party" submenu of plug-in filters.
    adjust::PluginController& plugins() { return *m_plugins; }
    /// The Help menu, the update check and printing.
    dialogs::HelpActions& help() { return *m_help; }
    adjust::GeometryController& imageGeometry() { return *m_geometry; }
    /// The Generative AI commands.
    ai::ui::AIEditActions& aiActions() { return *m_ai; }
    /// Image information, compare, hidden text, encryption and the RAW import dialog.
    dialogs::AuxiliaryActions& auxiliaryActions() { return *m_aux; }
    /// Variants, Layers and History on the right.
    project::RightPanel& rightPanel() { return *m_rightPanel; }
    /// The Layers panel and the Layer menu's commands.
    tools::LayersController& layers() { return *m_layers; }
    tools::LayerMenuActions& layerActions() { return *m_layerActions; }
    /// The Edit menu's selection and clipboard commands.
    tools::SelectionActions& selectionActions() { return *m_selection; }
    tools::LayerTransformActions& layerTransforms() { return *m_layerTransforms; }
    QAction* action(const QString& name) const;
    OptionFields& fields() { return m_fields; }
    RecentFiles& recentFiles() { return m_recent; }
    const MainFormFolders& folders() const { return m_folders; }
    /// True when the last settings read stopped at a wrongly typed value.
    const QString& settingsReadStoppedAt() const { return m_settingsStoppedAt; }

    bool NeedAbort = false;
    bool DontTruncateTitlebarCaption = false;
    bool SkipChangeEvent = false;
    bool SkipHistoryClick = false;
    bool SkipProgressBarChanging = false;
    bool NeedToFitCrop = false;
    bool fDarkenUnselectedLayers = false;
    double fLastMeasureValue = 0;
    QString strCaptionAdd;
    int PreviouslbVersionsItemIndex = -1;

    /// Called after each page a load loop opened (tests press Abort from here).
    std::function<void()> onPageOpened;

    // EditorTabsHost
    OptionFields& optionFields() override { return m_fields; }
    void addRecentFile(const QString& path) override;
    void tabsChanged() override;
    bool saveActiveTab() override;
    void setProgress(int maximum, int position) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenu();
    void buildPanels();
    void buildLayersPanel();
    void buildTopPanel();
    void buildTools();
    /// Enables `name`, an action or a control found by object name (absent controls are skipped).
    void setControlEnabled(const QString& name, bool enabled);
    /// Cut, Copy, Clear and Paste follow the keyboard focus.
    void updateClipboardCommands();
    void disableUnbuiltCommands();
    /// Keeps the zoom box following the zoom of the active view's mouse wheel and tools.
    void watchZoomOf(project::VariantView* view);
    void connectActions();
    void connectFileActions();
    void buildAdjustCommands();
    void connectAiActions();
    void connectAuxiliaryActions();
    /// A batch of files starts: its first RAW file asks for its options again.
    void startFileBatch();
    void connectHelpActions();
    void applyWindowPlacement();
    void loadSettings();
    void saveSettings();
    /// Opens every page of `path`, each into its own tab; stops when Abort is pressed.
    void loadAllPages(const QString& path);
    /// Opens the pages of one dropped file; false when Abort stopped it.
    bool loadDroppedFile(const QString& path);
    void processMessagesBetweenPages();
    void bringToFront();
    void writeRecentAndCleanUp();
    void setStartScreenTexts();

    QString m_commandLineFile;
    MainFormFolders m_folders;
    OptionFields m_fields;
    RecentFiles m_recent;
    project::FileActions* m_files = nullptr;
    dialogs::TFormCullAndOpenDialog* m_browser = nullptr;
    dialogs::TFormNewImage* m_newImage = nullptr;
    tools::TFormLibrary* m_library = nullptr;
    adjust::AdjustController* m_adjust = nullptr;
    adjust::PresetsController* m_presets = nullptr;
    adjust::PluginController* m_plugins = nullptr;
    dialogs::HelpActions* m_help = nullptr;
    adjust::GeometryController* m_geometry = nullptr;
    ai::ui::AIEditActions* m_ai = nullptr;
    dialogs::AuxiliaryActions* m_aux = nullptr;
    QString m_settingsStoppedAt;
    bool m_shown = false;

    project::EditorPageControl* pgcEditor = nullptr;
    project::EditorTabs* m_tabs = nullptr;
    project::AutoSaveController* m_autoSave = nullptr;
    project::RightPanel* m_rightPanel = nullptr;
    // Children of the window, so they outlive the tabs they watch while it is taken down.
    tools::LayersController* m_layers = nullptr;
    tools::LayerMenuActions* m_layerActions = nullptr;
    tools::LayerTransformActions* m_layerTransforms = nullptr;
    tools::ToolController* m_tools = nullptr;
    tools::SelectionActions* m_selection = nullptr;
    QWidget* panBackground = nullptr;
    QWidget* panStartScreen = nullptr;
    QLabel* lblGettingStarted = nullptr;
    QPushButton* btnStartOpen = nullptr;
    QPushButton* btnStartCreate = nullptr;
    QLabel* lblDragAndDrop = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnAbort = nullptr;
    QToolButton* btnTabsList = nullptr;
    QLabel* lblColorDepth = nullptr;
    QLabel* lblSize = nullptr;
    QLineEdit* EdZoom = nullptr;
    TopPanel* PanelTop = nullptr;
    TitleBarCaption* TitleBarPanel1 = nullptr;
    bool m_inFullScreen = false;
    QMargins m_prevFrameMargins;
    std::vector<QPointer<QWidget>> m_hiddenInFullScreen;
    QObject* m_escapeWatcher = nullptr;
    QPointer<QObject> m_zoomWatched;
    std::vector<QMetaObject::Connection> m_zoomWatch;
    QMenu* mnuLanguage = nullptr;
    QMenu* mnuUnits = nullptr;
    QActionGroup* m_languageGroup = nullptr;
    QActionGroup* m_zoomFilterGroup = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QActionGroup* m_autoSaveGroup = nullptr;
    std::vector<QMenu*> m_topMenus;
    std::map<QString, QAction*> m_actions;
};

} // namespace vst::app

/*
 * Builds the main window and wires every subsystem to it. The constructor runs FormCreate, which
 * builds the menu, top panel, panels and tools, connects the actions, then applies the recent list
 * and settings to the controls. Each controller gets a context of lambdas that call back into the
 * window. This lets it refresh buttons, the status caption, the history list or look up actions
 * without knowing the window type. EditorTabs reports back through tabsChanged, setProgress and
 * addRecentFile. The first show defers FormShow through a zero timer, and dialogs and the library
 * window are made on first use and then kept.
 */
#include "app/ui/Main.h"

#include "adjust/ui/AdjustController.h"
#include "ai/ui/AIEditActions.h"
#include "app/AppFolders.h"
#include "app/SamplesFolder.h"
#include "app/Translation.h"
#include "app/VisionCheck.h"
#include "app/ui/MenuTable.h"
#include "app/ui/MessageDlg.h"
#include "app/ui/ResizeNotifier.h"
#include "app/ui/TopPanel.h"
#include "dialogs/PortableDevice.h"
#include "dialogs/ui/CullAndOpenDialog.h"
#include "dialogs/ui/NewImageDialog.h"
#include "project/ui/AutoSaveController.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/FileActions.h"
#include "project/ui/HistoryController.h"
#include "project/ui/RightPanel.h"
#include "project/ui/VariantView.h"
#include "project/ui/VariantsController.h"
#include "tools/ui/FormLibrary.h"
#include "tools/ui/LayerMenuActions.h"
#include "tools/ui/LayersController.h"
#include "tools/ui/SelectionActions.h"
#include "tools/ui/ToolController.h"

#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::app {

// A process-wide flag: once FormShow has opened the command-line file, any later window in the
// same process skips it.
bool CommandLineHandled = false;

// The braces fill MainFormFolders in field order (installation, applicationData, samples,
// temporary), so the calls must stay in that order.
MainFormFolders programFolders() {
    return MainFormFolders { installationFolder(), applicationDataFolder(), samplesFolderPath(),
        programTempFolder() };
}

// The whole window is built here, before it is shown; m_folders is already set by the initialiser
// list when FormCreate reads it.
TRovazEvaderurMainForm::TRovazEvaderurMainForm(
    const QString& commandLineFile, const MainFormFolders& folders, QWidget* parent)
    : QMainWindow(parent)
    , m_commandLineFile(commandLineFile)
    , m_folders(folders) {
    setObjectName("TRovazEvaderurMainForm");
    FormCreate();
}

// Runs before the QMainWindow base destructor deletes the child widgets and controllers.
TRovazEvaderurMainForm::~TRovazEvaderurMainForm() {
    FormDestroy();
}

// The order matters: the builders look actions up by name, and connectActions uses the tabs, right
// panel and action groups built before it. Settings must be loaded before the autosave timer and
// the checked states are set from them.
void TRovazEvaderurMainForm::FormCreate() {
    // Only a warning; construction carries on.
    if (!visionLibraryUsable())
        ShowMessage(Translate("This application requires the OpenCV inpainting and segmentation "
                              "library."));
    resize(1280, 800);
    buildMenu();
    buildTopPanel();
    buildPanels();
    buildTools();
    connectActions();
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    // The recent list is read before the File menu's recent items are rebuilt from it.
    m_recent.load(m_folders.applicationData + "/recent.txt");
    m_files->UpdateRecenttems();
    loadSettings();
    // Made after loadSettings, so the saved minutes are known when the interval is set.
    m_autoSave = new project::AutoSaveController(*m_tabs, m_folders.applicationData, this);
    m_autoSave->setMinutes(m_fields.fAutoSaveMinutes);
    // Checks the submenu item whose Tag equals the saved minutes; if no item matches, none is
    // checked.
    for (QAction* a : m_autoSaveGroup->actions())
        a->setChecked(a->property("Tag").toInt() == m_fields.fAutoSaveMinutes);
    m_ai->createClientAtStart();
    action("ActionAlwaysOnTop")->setChecked(m_fields.fStayOnTop);
    action("ActionRulers")->setChecked(m_fields.fCurrentShowRulers);
    // The same Tag match, against the zoom filter's integer value.
    for (QAction* filter : m_zoomFilterGroup->actions())
        filter->setChecked(filter->property("Tag").toInt() == int(m_fields.fZoomFilter));
    UpdateLanguageMenu();
    UpdateUnits();
    TranslateInterface();
    setAcceptDrops(true);
    if (m_fields.fStayOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Failing to create the samples folder is only reported; start-up continues.
    if (!provideSamplesFolder(m_folders.installation, m_folders.samples))
        TranslatedMessageDlg(
            Translate("Unable to create directory for Samples:") + "\r\n" + m_folders.samples,
            TMsgDlgType::mtError, mbOK);
    // Needs m_tools, which LayerTransformActions dereferences on construction, and the right
    // panel's variants, so it comes after buildTools and buildPanels.
    buildAdjustCommands();
    m_ai->UpdateAIPresetsListInMenu();
    UpdateButtonStatus();
    UpdateStatusCaption(false);
    UpdateStartScreen();
}

// Returns nullptr for a name that was never registered. Callers that connect to or dereference the
// result rely on the name existing.
QAction* TRovazEvaderurMainForm::action(const QString& name) const {
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

// The editor page control fills panBackground through its layout. The start screen is a child of
// panBackground but not in that layout, so it floats over the page control and UpdateStartScreen
// places it.
void TRovazEvaderurMainForm::buildPanels() {
    panBackground = new QWidget(this);
    panBackground->setObjectName("panBackground");
    auto* layout = new QVBoxLayout(panBackground);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcEditor = new project::EditorPageControl(panBackground);
    layout->addWidget(pgcEditor);
    btnTabsList = new QToolButton(pgcEditor);
    btnTabsList->setObjectName("btnTabsList");
    btnTabsList->setText(QString::fromUtf8("\u25BE"));
    btnTabsList->setAutoRaise(true);
    pgcEditor->setCornerWidget(btnTabsList, Qt::TopRightCorner);
    // The window is passed as the EditorTabsHost, so the tabs call back tabsChanged, setProgress
    // and addRecentFile.
    m_tabs = new project::EditorTabs(pgcEditor, *this);
    m_rightPanel = project::RightPanel::installInto(*this,
        project::PanelContext { *m_tabs, m_fields, PreviouslbVersionsItemIndex, SkipHistoryClick,
            [this] { UpdateButtonStatus(); },
            [this](bool UpdateOnlyZoom) { UpdateStatusCaption(UpdateOnlyZoom); } });
    // Must follow the right panel, whose layers area becomes the Layers panel's parent.
    buildLayersPanel();

    panStartScreen = new QWidget(panBackground);
    panStartScreen->setObjectName("panStartScreen");
    auto* start = new QVBoxLayout(panStartScreen);
    lblGettingStarted = new QLabel(panStartScreen);
    lblGettingStarted->setObjectName("lblGettingStarted");
    auto* buttons = new QHBoxLayout();
    btnStartOpen = new QPushButton(panStartScreen);
    btnStartOpen->setObjectName("btnStartOpen");
    btnStartCreate = new QPushButton(panStartScreen);
    btnStartCreate->setObjectName("btnStartCreate");
    buttons->addWidget(btnStartOpen);
    buttons->addWidget(btnStartCreate);
    lblDragAndDrop = new QLabel(panStartScreen);
    lblDragAndDrop->setObjectName("lblDragAndDrop");
    start->addWidget(lblGettingStarted);
    start->addLayout(buttons);
    start->addWidget(lblDragAndDrop);
    setCentralWidget(panBackground);
    // The start screen stays centred at a quarter of the height as the window changes size.
    new ResizeNotifier(panBackground, [this] { UpdateStartScreen(); });

    // Status bar: the two labels on the left, and the Abort button and progress bar as permanent
    // widgets on the right. Abort stays hidden until a load loop shows it.
    lblColorDepth = new QLabel(this);
    lblColorDepth->setObjectName("lblColorDepth");
    lblSize = new QLabel(this);
    lblSize->setObjectName("lblSize");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumWidth(200);
    ProgressBar1->setValue(0);
    btnAbort = new QPushButton(this);
    btnAbort->setObjectName("btnAbort");
    btnAbort->hide();
    statusBar()->addWidget(lblColorDepth);
    statusBar()->addWidget(lblSize);
    statusBar()->addPermanentWidget(btnAbort);
    statusBar()->addPermanentWidget(ProgressBar1);
}

// Runs inside buildPanels, before buildTools, so m_tools is still null here. The tool lambdas read
// it only when called, after FormCreate has set it.
void TRovazEvaderurMainForm::buildLayersPanel() {
    const tools::LayersContext context {
        project::PanelContext { *m_tabs, m_fields, PreviouslbVersionsItemIndex, SkipHistoryClick,
            [this] { UpdateButtonStatus(); }, [this](bool only) { UpdateStatusCaption(only); } },
        [this] { m_rightPanel->history().AddPropsEditedRecordToHistory(); },
        [this] { m_rightPanel->UpdateHistoryList(); },
        [this](const QString& n) { return action(n); }, m_folders.samples,
        [this] { return m_tools->activeTool(); },
        [this](tools::Tool t) { m_tools->btnToolClick(t); }, [this] { m_tools->endTextEditor(); }
    };
    m_layers = new tools::LayersController(m_rightPanel->layersArea(), context);
    m_layers->setParent(this);
    m_layerActions = new tools::LayerMenuActions(*m_layers, context);
    m_layerActions->setParent(this);
    // A switch of variant shows that variant's layers.
    auto& variants = m_rightPanel->variants();
    // Chains onto the previous callback, captured by value so the new one does not call itself. It
    // runs the old one (if any) first, then refreshes the layers.
    variants.UpdateHistoryList = [this, then = variants.UpdateHistoryList] {
        if (then) then();
        m_layers->refresh();
    };
}

// The selection context's rasterize check uses m_adjust, which buildAdjustCommands creates later.
// It works because the lambda only reads it when a command runs.
void TRovazEvaderurMainForm::buildTools() {
    m_tools = new tools::ToolController(*this,
        tools::ToolContext { *m_tabs, m_fields, SkipChangeEvent, m_folders.samples,
            [this](QWidget* button) { PanelTop->addToolButton(button); },
            [this] { UpdateButtonStatus(); },
            [this](bool UpdateOnlyZoom) { UpdateStatusCaption(UpdateOnlyZoom); },
            [this] { ActionFullScreenExecute(); }, [this] { m_rightPanel->UpdateHistoryList(); },
            [](const QString& message) {
                // The error callback captures nothing; it only shows the message.
                TranslatedMessageDlg(message, TMsgDlgType::mtError, mbOK);
            } });
    // Set after construction, since the history lives in the right panel and is reached through
    // m_rightPanel when called.
    m_tools->AddPropsEditedRecordToHistory
        = [this] { m_rightPanel->history().AddPropsEditedRecordToHistory(); };
    connect(action("ActionLayerConvertToPolyline"), &QAction::triggered, this,
        [this] { m_tools->ActionLayerConvertToPolylineExecute(); });
    m_selection = new tools::SelectionActions(this,
        tools::SelectionContext { *m_tabs, m_fields, *m_tools,
            [this](const QString& n) { return action(n); }, [this] { UpdateButtonStatus(); },
            [this] { m_rightPanel->UpdateHistoryList(); }, [this] { m_layers->refresh(); },
            [this] { return m_adjust->CheckNonImageLayersAndAskToRasterize(true, 0); },
            [this] {
                if (isInFullScreen()) SetFullScreen(false);
            } });
}

void TRovazEvaderurMainForm::connectActions() {
    // A generic lambda so each slot can be any callable; every name must already be in m_actions.
    const auto on = [this](const char* name, auto&& slot) {
        connect(action(name), &QAction::triggered, this, slot);
    };
    on("ActionNew", [this] { ActionNewExecute(); });
    on("ActionGraphicLibrary", [this] { ActionGraphicLibraryExecute(); });
    on("ActionOpen", [this] { ActionOpenExecute(); });
    on("ActionSave", [this] { ActionSaveExecute(); });
    connectFileActions();
    connectAiActions();
    connectAuxiliaryActions();
    connectHelpActions();
    on("ActionImageDuplicate", [this] { m_tabs->ActionImageDuplicateExecute(); });
    on("ActionClose", [this] { m_tabs->ActionCloseExecute(); });
    on("ActionCloseAll", [this] { m_tabs->ActionCloseAllExecute(); });
    on("ActionExit", [this] { close(); });
    on("ActionAlwaysOnTop", [this] { ActionAlwaysOnTopExecute(); });
    on("ActionRulers", [this] { ActionRulersExecute(); });
    on("ActionAddLanguage", [this] { AddLanguageClick(); });
    on("ActionHelpUsTranslate", [this] { AddLanguageClick(); });
    on("ActionZoomToFit", [this] { ActionZoomToFitExecute(); });
    on("ActionFullScreen", [this] { ActionFullScreenExecute(); });
    // The seven presets share one handler. Each connection captures its own action, e.g.
    // "ActionView_50", so the handler can read that action's Tag.
    for (int tag : { 10, 25, 50, 75, 100, 200, 500 }) {
        QAction* preset = action(QString("ActionView_%1").arg(tag));
        connect(
            preset, &QAction::triggered, this, [this, preset] { ActionView_10Execute(preset); });
    }
    // The action's integer Tag is cast straight to ie::ResampleFilter.
    for (QAction* a : m_zoomFilterGroup->actions())
        connect(a, &QAction::triggered, this,
            [this, a] { ZoomFilterClick(ie::ResampleFilter(a->property("Tag").toInt())); });
    for (QAction* a : m_autoSaveGroup->actions())
        connect(a, &QAction::triggered, this, [this, a] { AutoSaveMenuItemClick(a); });
    m_rightPanel->history().connectActions(
        action("ActionUndo"), action("ActionRedo"), action("ActionClearHistory"));
    // Abort only raises a flag; load loops read it between pages while they pump events.
    connect(btnAbort, &QPushButton::clicked, this, [this] { NeedAbort = true; });
    connect(btnTabsList, &QToolButton::clicked, this,
        [this] { m_tabs->btnTabsListClick(btnTabsList); });
    // The start-screen buttons trigger the menu actions, so they run exactly the same handlers as
    // the menu.
    connect(btnStartOpen, &QPushButton::clicked, action("ActionOpen"), &QAction::trigger);
    connect(btnStartCreate, &QPushButton::clicked, action("ActionNew"), &QAction::trigger);
}

void TRovazEvaderurMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // m_shown makes FormShow run once, even when the window is hidden and shown again.
    if (m_shown) return;
    m_shown = true;
    // After the window is on screen, so the first paint is not held up by a long load.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TRovazEvaderurMainForm::FormShow() {
    // Before the command-line file, so its tab comes after the recovered ones.
    m_autoSave->offerRecovery(this);
    UpdateButtonStatus();
    // With no command-line file, or one already handled, only the refresh runs. Otherwise the flag
    // is set before loading, so no other window loads the file again.
    if (m_commandLineFile.isEmpty() || CommandLineHandled) {
        UpdateStatusCaption(false);
        UpdateStartScreen();
    } else {
        CommandLineHandled = true;
        loadAllPages(m_commandLineFile);
    }
}

void TRovazEvaderurMainForm::FormDestroy() {
    // Stops drops from reaching a window that is being taken down.
    setAcceptDrops(false);
    m_recent.clear();
}

void TRovazEvaderurMainForm::addRecentFile(const QString& path) {
    m_files->UpdateRecenttems(path);
}

// Called by the tabs, possibly while FormCreate is still running. That is why autosave, layers and
// the library are null-checked: they are created later or on demand.
void TRovazEvaderurMainForm::tabsChanged() {
    // A tab saved since its last autosave needs its recovery file no more.
    if (m_autoSave) m_autoSave->dropSavedTabs();
    // Full screen shows the active view; without one the window comes back.
    if (isInFullScreen() && !m_tabs->ActiveImageEnView()) SetFullScreen(false);
    // The lists first: the variant buttons' states follow the variant list.
    m_rightPanel->lbVersionsUpdate();
    m_rightPanel->UpdateHistoryList();
    if (m_layers) m_layers->refresh();
    UpdateButtonStatus();
    UpdateStatusCaption(false);
    UpdateStartScreen();
    // The library's buttons follow whether a variant is open.
    if (m_library) m_library->ImageEnFolderMView1SelectionChanged();
}

void TRovazEvaderurMainForm::setProgress(int maximum, int position) {
    // Clamped to at least 1, since a QProgressBar whose minimum and maximum are both 0 shows a
    // busy indicator. For example, setProgress(0, 0) gives a range of 0..1 at 0.
    ProgressBar1->setMaximum(std::max(1, maximum));
    ProgressBar1->setValue(position);
    // repaint paints at once rather than scheduling a paint, so the bar moves while a long
    // operation holds the event loop.
    ProgressBar1->repaint();
}

dialogs::TFormCullAndOpenDialog& TRovazEvaderurMainForm::cullAndOpenDialog() {
    // Owned and kept, never looked up among the children: other dialogs are children too.
    if (!m_browser) m_browser = new dialogs::TFormCullAndOpenDialog(this);
    return *m_browser;
}

dialogs::TFormNewImage& TRovazEvaderurMainForm::newImageDialog() {
    // The same made-once-and-kept pattern as the browser, parented to the window so it is deleted
    // with it.
    if (!m_newImage) m_newImage = new dialogs::TFormNewImage(this);
    return *m_newImage;
}

void TRovazEvaderurMainForm::ActionNewExecute() {
    dialogs::TFormNewImage& dialog = newImageDialog();
    dialog.exec();
    // A Tag of 1 is the dialog's accepted result; anything else leaves without starting a batch.
    if (dialog.Tag != 1) return;
    startFileBatch();
    // An empty request opens no tab, though the batch has already started.
    if (const auto request = dialog.request()) m_tabs->ActionNewExecute(*request);
}

tools::TFormLibrary& TRovazEvaderurMainForm::graphicLibrary() {
    // Made once; later calls return the same window with its state intact.
    if (m_library) return *m_library;
    tools::LibraryContext context;
    context.libraryFolder = m_folders.samples + "/samples";
    context.activeView = [this] { return m_tabs->ActiveImageEnView(); };
    // Runs after the library places an item: repaints the active view, updates the tab caption,
    // history, layers and buttons.
    context.placed = [this] {
        if (project::VariantView* view = m_tabs->ActiveImageEnView()) view->imageView()->update();
        m_tabs->UpdatePageCaptionAndHint(-1);
        m_rightPanel->UpdateHistoryList();
        m_layers->refresh();
        UpdateButtonStatus();
    };
    context.chooseCursorTool = [this] { m_tools->btnToolClick(tools::Tool::Cursor); };
    m_library = new tools::TFormLibrary(std::move(context), this);
    return *m_library;
}

void TRovazEvaderurMainForm::ActionGraphicLibraryExecute() {
    tools::TFormLibrary& library = graphicLibrary();
    // Show, raise and activate together bring back a window that already exists but is hidden or
    // behind others.
    library.show();
    library.raise();
    library.activateWindow();
}

void TRovazEvaderurMainForm::ActionOpenExecute() {
    dialogs::TFormCullAndOpenDialog* browser = &cullAndOpenDialog();
    QStringList openFiles;
    // Gathers the original file names of every open tab for the browser, along with the last Open
    // folder.
    for (int i = 0; i < m_tabs->tabCount(); ++i)
        openFiles << m_tabs->tab(i)->fOriginalFileName;
    const QStringList files
        = browser->chooseFilesToOpen(openFiles, m_fields.fOpenFile_RecentFolder);
    // Nothing chosen: returns before the batch starts and before Abort is shown.
    if (files.isEmpty()) return;
    startFileBatch();
    NeedAbort = false;
    btnAbort->show();
    // Called per marked file. It returns false when the load stopped early or Abort was pressed,
    // e.g. finished=true but NeedAbort=true gives false. NeedAbort is reset after each read so the
    // next use starts clear.
    const auto openAllPages = [this](const QString& path) {
        const bool finished = loadDroppedFile(path);
        repaint();
        // Pumping events here is what lets a click on Abort set NeedAbort between files.
        QApplication::processEvents();
        const bool aborted = !finished || NeedAbort;
        NeedAbort = false;
        return !aborted;
    };
    const auto unableToOpen = [](const QString& path) {
        ShowMessage(Translate("Unable to open file:") + "\r\n" + path);
    };
    dialogs::openMarkedFiles(files, m_folders.temporary, { openAllPages, unableToOpen });
    // Abort is hidden again however the loop ended.
    btnAbort->hide();
}

} // namespace vst::app

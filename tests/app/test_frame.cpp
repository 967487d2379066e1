// The main window frame: command states for the active variant, captions and status texts, the
// zoom box and presets, full screen, the view options and the zoom tool's modes.
#include "app/CommandRules.h"
#include "app/SettingsStore.h"
#include "app/Translation.h"
#include "app/ui/Main.h"
#include "app/ui/TitleBarCaption.h"
#include "app/ui/UnbuiltActions.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "layers/PolylineLayer.h"
#include "layers/ShapeLayer.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/TestImages.h"
#include "tools/ui/ToolController.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace vst::app;
using vst::project::VariantView;

namespace {

// Each test gets a fresh main window built over folders in a temporary directory. Settings are
// stored outside that directory, so SetUp and TearDown delete the settings file to keep one test's
// saved window state from reaching the next.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file must go before the form is built, since the form reads its settings when it is
        // constructed.
        QFile::remove(openSettingsStore()->fileName());
        m_form = newForm();
    }
    // Builds a window from whatever settings are saved at that moment; tests call it again to act
    // as the next start of the program.
    std::unique_ptr<TRovazEvaderurMainForm> newForm() {
        return std::make_unique<TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(m_dir.path()));
    }
    void TearDown() override { QFile::remove(openSettingsStore()->fileName()); }

    // Writes a generated photo of w x h into the temporary directory and opens it in a new editor
    // tab, returning that tab's view.
    VariantView* open(const QString& name, int w = 40, int h = 30) {
        const QString path = m_dir.path() + "/" + name;
        ie::io::saveImage(path.toStdString(), vst::test::photoLike(w, h));
        return m_form->editorTabs().CreateEditorTab(path, 0, false, 0, 0, 0, Qt::white, 0);
    }
    QAction* action(const char* name) const { return m_form->action(name); }
    template <typename T> T* child(const char* name) const { return m_form->findChild<T*>(name); }
    QString zoomBox() const { return child<QLineEdit>("EdZoom")->text(); }
    // Waits until the window is exposed, so geometry, maximising and full screen act on a real
    // shown window.
    void showAt(const QRect& bounds) {
        m_form->setGeometry(bounds);
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TRovazEvaderurMainForm> m_form;
};

} // namespace

TEST_F(FrameTest, WithoutAProjectTheImageCommandsAreOffAndTheStartScreenShows) {
    // Names of the enabled actions whose "category" property equals the given one, in findChildren
    // order.
    const auto enabledIn = [&](const QString& category) {
        QStringList on;
        for (QAction* a : m_form->findChildren<QAction*>())
            if (a->property("category") == category && a->isEnabled()) on << a->objectName();
        return on;
    };
    for (const char* category : { "Image", "Layers", "Colors", "Filters" })
        EXPECT_EQ(enabledIn(category), QStringList()) << category;
    // The key can be set before any photo is open.
    EXPECT_EQ(enabledIn("AI"), QStringList { "ActionAI_APIKey" });
    for (const char* zoom : { "ActionView_10", "ActionView_500", "ActionZoomToFit",
             "ActionFullScreen", "ActionZoomFilter", "ActionZoomFilter_Bell", "ActionRulers" })
        EXPECT_FALSE(action(zoom)->isEnabled()) << zoom;
    EXPECT_FALSE(child<QLineEdit>("EdZoom")->isEnabled());
    for (const char* always : { "ActionAlwaysOnTop", "ActionLanguage0", "ActionNew", "ActionExit" })
        EXPECT_TRUE(action(always)->isEnabled()) << always;
    EXPECT_TRUE(child<QWidget>("panStartScreen")->isVisibleTo(m_form.get()));
    EXPECT_EQ(m_form->windowTitle(), "Vistrelune");
    EXPECT_EQ(m_form->titleBarText(), "Vistrelune 3.1");
    EXPECT_EQ(child<QLabel>("lblColorDepth")->text(), " Color Depth: 0");
    EXPECT_EQ(child<QLabel>("lblSize")->text(), " Size: 0 x 0");
    // The start screen keeps its place as the window changes size.
    showAt({ 0, 0, 900, 600 });
    m_form->resize(1300, 900);
    QCoreApplication::processEvents();
    const QWidget* start = child<QWidget>("panStartScreen");
    const QWidget* background = child<QWidget>("panBackground");
    EXPECT_EQ(start->x(), (background->width() - start->width()) / 2);
    EXPECT_EQ(start->y(), background->height() / 4);

    // Opening a photo turns the view commands on, hides the start screen and puts the file's base
    // name and its 24-bit depth and 40x30 size into the caption and status labels.
    open("a.png");
    EXPECT_TRUE(action("ActionView_100")->isEnabled());
    EXPECT_TRUE(action("ActionFullScreen")->isEnabled());
    EXPECT_TRUE(action("ActionZoomFilter_Bell")->isEnabled());
    // Commands not wired yet stay off whatever the state.
    EXPECT_FALSE(action("ActionAcquire")->isEnabled());
    EXPECT_FALSE(child<QWidget>("panStartScreen")->isVisibleTo(m_form.get()));
    EXPECT_EQ(m_form->windowTitle(), "a - Vistrelune");
    EXPECT_EQ(m_form->titleBarText(), "a - Vistrelune 3.1");
    EXPECT_EQ(child<QLabel>("lblColorDepth")->text(), " Color Depth: 24 bit");
    EXPECT_EQ(child<QLabel>("lblSize")->text(), " Size: 40 x 30");
}

// A rule naming a control that does not exist would silently do nothing: every name is a real
// action or widget, or a command still listed as not built.
TEST_F(FrameTest, EveryControlTheEnablingRulesNameExists) {
    open("a.png");
    QStringList missing;
    // A name passes if it is an action, a widget, or listed in notBuiltYet(); a photo is open so
    // that widgets which exist only with a view are found.
    for (const EnablingRule& rule : enablingRules()) {
        const QString name = QString::fromUtf8(rule.name);
        if (!action(rule.name) && !m_form->findChild<QWidget*>(name)
            && !notBuiltYet().contains(name))
            missing << name;
    }
    EXPECT_EQ(missing, QStringList());
    // Each command listed as not built must still exist as an action, so the list cannot name
    // something that is missing entirely.
    for (const QString& name : notBuiltYet())
        EXPECT_NE(m_form->action(name), nullptr) << name.toStdString();
}

TEST_F(FrameTest, UndoAndRedoCaptionsFollowTheSteps) {
    ie::Document& doc = open("a.png")->document();
    doc.saveUndo("Brush");
    doc.saveUndo("Fill");
    // Captions are refreshed only by UpdateButtonStatus, so it is called after every change to the
    // undo steps.
    m_form->UpdateButtonStatus();
    EXPECT_EQ(action("ActionUndo")->text(), "Undo Fill");
    EXPECT_EQ(action("ActionRedo")->text(), "Redo");
    EXPECT_FALSE(action("ActionRedo")->isEnabled());

    doc.undo();
    m_form->UpdateButtonStatus();
    EXPECT_EQ(action("ActionUndo")->text(), "Undo Brush");
    EXPECT_EQ(action("ActionRedo")->text(), "Redo Fill");
    EXPECT_TRUE(action("ActionRedo")->isEnabled());

    doc.undo();
    m_form->UpdateButtonStatus();
    // With no steps left, Undo shows a generic caption and is disabled, while Redo names the first
    // step.
    EXPECT_EQ(action("ActionUndo")->text(), "Undo last change");
    EXPECT_FALSE(action("ActionUndo")->isEnabled());
    EXPECT_EQ(action("ActionRedo")->text(), "Redo Brush");
}

// The layer and alignment rules on the Position card's own controls.
TEST_F(FrameTest, LayerAndAlignmentControlsFollowTheCurrentAndSelectedLayers) {
    // Index 0 aligns the selected layers against the other layers and index 1 against the canvas;
    // the cases below show that one layer can align only against the canvas.
    auto* alignTo = child<QComboBox>("cmbLayersAlign");
    ie::Document& doc = open("a.png", 60, 40)->document();
    auto path = std::make_unique<ie::PolylineLayer>();
    path->isPath = true;
    // Layer 0 is the photo background, 1 is a shape and 2 is a polyline marked as a path.
    doc.layers().add(std::make_unique<ie::ShapeLayer>());
    doc.layers().add(std::move(path));

    struct Case {
        int current;
        std::vector<int> selected;
        int alignTo;
        bool remove, rotate, align, gaps;
    };
    const Case cases[] = {
        { 0, { 0 }, 0, false, true, false, false }, // the background
        { 1, { 1 }, 0, true, true, false, false }, // one shape against the other layers
        { 1, { 1 }, 1, true, true, true, false }, // ... or against the canvas
        { 2, { 1, 2 }, 0, true, false, true, true }, // a path takes no transform
        { 1, { 0, 1 }, 0, true, true, true, false }, // the background never moves: no gaps
    };
    for (const Case& c : cases) {
        doc.layers().setCurrentIndex(c.current);
        // Every layer's selected flag is rewritten, so a selection from the previous case cannot
        // leak into the next one.
        for (int i = 0; i < doc.layers().count(); ++i)
            doc.layers().layer(i).selected
                = std::find(c.selected.begin(), c.selected.end(), i) != c.selected.end();
        alignTo->setCurrentIndex(c.alignTo);
        m_form->UpdateButtonStatus();
        const auto on = [&](const char* name) { return child<QAbstractButton>(name)->isEnabled(); };
        SCOPED_TRACE(testing::Message() << "current " << c.current << ", align to " << c.alignTo);
        EXPECT_EQ(on("btnLayerRemove"), c.remove);
        EXPECT_EQ(on("btnLayerRotateLeft"), c.rotate);
        EXPECT_EQ(on("btnAlignLeftEdges"), c.align);
        EXPECT_EQ(on("btnEqualGapsVertical"), c.gaps);
    }
}

TEST_F(FrameTest, TheModeTickFollowsTheBackgroundFormat) {
    VariantView* view = open("a.png");
    const std::pair<ie::PixelFormat, const char*> cases[] = {
        { ie::PixelFormat::Gray8, "ActionModeGrayScale8" },
        { ie::PixelFormat::Rgb24, "ActionModeRGB24" },
        { ie::PixelFormat::Rgba32, "ActionModeRGB32" },
        { ie::PixelFormat::Gray16, "" },
    };
    // Each case swaps in a new document with the given background format and then lists every
    // ticked mode action. Exactly one must be ticked, or none for Gray16, which has no matching
    // mode.
    for (const auto& [format, ticked] : cases) {
        view->setDocument(std::make_unique<ie::Document>(vst::test::noise(8, 8, format)));
        m_form->UpdateButtonStatus();
        QStringList checked;
        for (const char* mode : { "ActionModeGrayScale8", "ActionModeRGB24", "ActionModeRGB8",
                 "ActionModeRGB32", "ActionModeCMYK" })
            if (action(mode)->isChecked()) checked << mode;
        EXPECT_EQ(checked, QString(ticked).isEmpty() ? QStringList() : QStringList { ticked });
    }
}

TEST_F(FrameTest, TheZoomBoxTakesWholePercentagesAndIgnoresTheRest) {
    showAt({ 50, 50, 1000, 700 });
    ie::ImageView* view = open("a.png", 400, 300)->imageView();
    view->setZoom(100);
    QLineEdit* box = child<QLineEdit>("EdZoom");
    // Whole percentages are accepted with or without the sign and with spaces around them. Zero,
    // negative, empty and non-numeric entries leave the zoom at its last value, 80, and the box is
    // reset to show it.
    const std::pair<const char*, double> cases[] = {
        { "150%", 150 },
        { " 80 ", 80 },
        { "0", 80 },
        { "abc", 80 },
        { "%", 80 },
        { "-20%", 80 },
        { "", 80 },
        { "150", 150 },
    };
    for (const auto& [typed, zoom] : cases) {
        box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(view->zoom(), zoom) << typed;
        // Text that is no zoom gives way to the zoom the view has.
        EXPECT_EQ(zoomBox(), QString::number(zoom) + "%") << typed;
    }
    EXPECT_EQ(zoomBox(), "150%");

    // Preset actions and zoom to fit set the view's zoom, and the box follows.
    action("ActionView_25")->trigger();
    EXPECT_DOUBLE_EQ(view->zoom(), 25);
    EXPECT_EQ(zoomBox(), "25%");
    action("ActionZoomToFit")->trigger();
    EXPECT_DOUBLE_EQ(view->zoom(), view->fitZoom());
    // The view's own zoom changes (wheel, zoom tool) reach the box too.
    view->setZoom(300);
    EXPECT_EQ(zoomBox(), "300%");
}

TEST_F(FrameTest, FullScreenShowsOnlyTheViewAndRestoresTheWindowExactly) {
    const QRect bounds(120, 90, 900, 640);
    showAt(bounds);
    VariantView* view = open("a.png");
    QWidget* panel = child<QToolBar>("PanelTop");

    // Full screen hides the menu, status bar, top panel, tab bar and right dock when it exists,
    // and gives the view a black background with no scroll bars.
    m_form->SetFullScreen(true);
    EXPECT_TRUE(m_form->isFullScreen());
    std::vector<QWidget*> around { m_form->menuBar(), m_form->statusBar(), panel,
        m_form->editorTabs().pgcEditor()->tabBar() };
    if (QWidget* right = child<QWidget>("dockRight")) around.push_back(right);
    for (QWidget* w : around)
        EXPECT_TRUE(w->isHidden()) << w->metaObject()->className();
    EXPECT_EQ(view->imageView()->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(view->imageView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Settings saved meanwhile (Always on Top saves at once) keep the window's own bounds.
    action("ActionAlwaysOnTop")->trigger();
    // A save made during full screen still writes the normal window's width, and 0 for window_m as
    // before full screen. The second trigger turns Always on Top back off.
    EXPECT_EQ(openSettingsStore()->value("window_w").toInt(), bounds.width());
    EXPECT_EQ(openSettingsStore()->value("window_m").toInt(), 0);
    action("ActionAlwaysOnTop")->trigger();

    action("ActionFullScreen")->trigger();
    EXPECT_FALSE(m_form->isFullScreen());
    // Leaving full screen puts back the exact geometry from before, and the grey background and
    // scroll bars return.
    EXPECT_EQ(m_form->geometry(), bounds);
    for (QWidget* w : around)
        EXPECT_FALSE(w->isHidden()) << w->metaObject()->className();
    EXPECT_EQ(view->imageView()->backgroundColor(), QColor(32, 34, 36));
    EXPECT_EQ(view->imageView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Maximised before, maximised after; Esc anywhere in the window leaves full screen.
    m_form->showMaximized();
    // The short wait lets the window system apply the maximised state before full screen is
    // entered.
    QTest::qWait(10);
    m_form->SetFullScreen(true);
    ASSERT_TRUE(m_form->isFullScreen());
    QTest::keyClick(view->imageView(), Qt::Key_Escape);
    EXPECT_FALSE(m_form->isFullScreen());
    EXPECT_TRUE(m_form->isMaximized());

    // Closing the last project brings the window back: without a view there'd be no way out.
    m_form->SetFullScreen(true);
    // Closing every tab leaves full screen because there would be no view to leave it from. A
    // later SetFullScreen(true) with no view open does nothing.
    m_form->editorTabs().ActionCloseAllExecute();
    EXPECT_FALSE(m_form->isFullScreen());
    EXPECT_FALSE(m_form->menuBar()->isHidden());
    m_form->SetFullScreen(true); // needs a view
    EXPECT_FALSE(m_form->isFullScreen());
}

TEST_F(FrameTest, TheNextWindowOpensWhereTheLastOneClosed) {
    const QRect bounds(120, 90, 900, 640);
    // The next start: a new window from the settings saved so far.
    const auto reopen = [&] {
        m_form = newForm();
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    };
    // Checks that the window reopened maximised and that restoring it returns to the bounds saved
    // before maximising.
    const auto expectMaximisedReturningToBounds = [&] {
        EXPECT_TRUE(m_form->isMaximized());
        m_form->showNormal();
        QTest::qWait(10);
        EXPECT_EQ(m_form->geometry(), bounds);
    };
    showAt(bounds);
    // close() must succeed for the closing settings to be saved.
    ASSERT_TRUE(m_form->close());
    reopen();
    EXPECT_EQ(m_form->geometry(), bounds);

    // Closed maximised: maximised again, and the bounds it returns to are the ones from before.
    m_form->showMaximized();
    QTest::qWait(10);
    ASSERT_TRUE(m_form->close());
    reopen();
    expectMaximisedReturningToBounds();

    // Settings saved in full screen (Always on Top saves at once) after maximising: the same.
    m_form->showMaximized();
    QTest::qWait(10);
    open("a.png");
    m_form->SetFullScreen(true);
    ASSERT_TRUE(m_form->isFullScreen());
    // Toggling twice leaves the option unchanged but forces a save while in full screen, and the
    // next start must still come back maximised over the earlier bounds.
    action("ActionAlwaysOnTop")->trigger();
    action("ActionAlwaysOnTop")->trigger();
    reopen();
    expectMaximisedReturningToBounds();
}

TEST_F(FrameTest, TheTitleBarCaptionIsShortenedToTheRoomBesideTheMenus) {
    showAt({ 0, 0, 1200, 700 });
    open(QString(60, 'x') + ".png");
    const auto* title = child<TitleBarCaption>("TitleBarPanel1");
    QMenuBar* bar = m_form->menuBar();
    // The caption fits when it starts right of the last menu and its shown text is no wider than
    // the label.
    const auto fits = [&] {
        QCoreApplication::processEvents();
        const int menusEnd = bar->actionGeometry(bar->actions().constLast()).right();
        return title->geometry().left() > menusEnd
            && title->fontMetrics().horizontalAdvance(title->shownText()) <= title->width();
    };
    EXPECT_EQ(title->caption(), QString(60, 'x') + " - Vistrelune 3.1");
    EXPECT_TRUE(fits());
    m_form->resize(700, 500);
    EXPECT_TRUE(fits());
    // At 700 wide the 60-character caption cannot fit, so the shown text ends in an ellipsis.
    EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026)));

    // With truncation turned off, refreshing the caption shows it in full.
    m_form->DontTruncateTitlebarCaption = true;
    m_form->UpdateStatusCaption(false);
    EXPECT_EQ(title->shownText(), title->caption());
}

TEST_F(FrameTest, ViewOptionsReachTheActiveViewAndAlwaysOnTopIsSavedAtOnce) {
    VariantView* first = open("a.png");
    action("ActionRulers")->trigger();
    EXPECT_TRUE(first->imageView()->showRulers());
    // A zoom filter is kept in the form's fields and passed to the view.
    action("ActionZoomFilter_BicubicWIC")->trigger();
    EXPECT_EQ(m_form->fields().fZoomFilter, ie::ResampleFilter::WICCubic);
    EXPECT_EQ(first->imageView()->zoomFilter(), ie::ResampleFilter::WICCubic);
    // The third entry of the units submenu sets units to 2 on the view and becomes the checked
    // entry.
    action("ActionRulersUnits0")->menu()->actions().at(2)->trigger();
    EXPECT_EQ(first->imageView()->rulerUnits(), 2);
    EXPECT_TRUE(action("ActionRulersUnits0")->menu()->actions().at(2)->isChecked());
    // Another tab takes the unit when it becomes active.
    EXPECT_EQ(open("b.png")->imageView()->rulerUnits(), 2);

    action("ActionAlwaysOnTop")->trigger();
    EXPECT_TRUE(m_form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(openSettingsStore()->value("StayOnTop").toInt(), 1);
}

// An option reaches every view at once, a tab in the background too, and the full-screen
// background survives a tab change.
TEST_F(FrameTest, ViewOptionsReachEveryViewAndKeepTheFullScreenBackground) {
    showAt(QRect(100, 100, 800, 600));
    VariantView* a = open("a.png");
    VariantView* b = open("b.png");
    // Filter and rulers are applied to both views, so the tab in the background changes too.
    action("ActionZoomFilter_Bell")->trigger();
    action("ActionRulers")->trigger();
    for (VariantView* v : { a, b }) {
        EXPECT_EQ(v->imageView()->zoomFilter(), ie::ResampleFilter::Bell);
        EXPECT_TRUE(v->imageView()->showRulers());
    }
    m_form->SetFullScreen(true);
    // Running the tab-change handler in full screen must keep the black background on the newly
    // active view. Full screen is then left before teardown.
    m_form->editorTabs().pgcEditorChange();
    EXPECT_EQ(b->imageView()->backgroundColor(), QColor(Qt::black));
    m_form->SetFullScreen(false);
}

TEST_F(FrameTest, TheZoomToolModeSetsTheViewsInteraction) {
    ie::ImageView* view = open("a.png")->imageView();
    // The zoom tool must be active before its combo mode changes the view's interaction.
    m_form->tools().btnToolClick(vst::tools::Tool::Zoom);
    // Index 1 selects the "zoom-area" interaction and index 0 the plain "zoom" one.
    m_form->cmbZoomChange(1);
    EXPECT_EQ(view->interaction()->name(), "zoom-area");
    m_form->cmbZoomChange(0);
    EXPECT_EQ(view->interaction()->name(), "zoom");
    // With SkipChangeEvent set, the combo change is ignored and the view keeps "zoom".
    m_form->SkipChangeEvent = true;
    m_form->cmbZoomChange(1);
    EXPECT_EQ(view->interaction()->name(), "zoom");
}

// The "Third-Party" submenu on the main window: the provisioned sample plug-ins are listed and
// run on the current layer with one undo step; a plug-in that crashes is reported and leaves
// neither a change, an undo step nor the modified mark.
#include "adjust/ui/PluginController.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture building a temporary installation with two sample plug-ins plus the crash plug-in, then
// creating the main window over folders inside it, pointing it at the plug-in host and opening a
// 60 x 40 photo by drop.
class PluginCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the window exists so every message from set-up onward goes to the
        // script; TearDown destroys the window while the presenter is still installed.
        vst::app::setMessagePresenter(&presenter);
        // The installation ships the sample plug-ins; the crash plug-in joins them here.
        const QString shipped = m_dir.path() + "/install/filters_x64";
        QDir().mkpath(shipped);
        for (const char* name : { "Vignette.so", "ChannelMixer.so" })
            QFile::copy(QString(VST_SAMPLE_PLUGINS) + "/" + name, shipped + "/" + name);
        QFile::copy(QString(VST_TEST_PLUGINS) + "/crash.so", shipped + "/crash.so");
        form = std::make_unique<vst::app::TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(m_dir.path()));
        form->plugins().options.helper = VST_PLUGIN_HOST;
        const QString photo = m_dir.path() + "/photo.png";
        ie::io::saveImage(photo.toStdString(), vst::test::photoLike(60, 40));
        form->WMDropFiles({ photo });
    }
    void TearDown() override {
        form.reset();
        vst::app::setMessagePresenter(nullptr);
    }

    QMenu* submenu() { return form->action("ActionFilterThirdParty")->menu(); }
    // Matches on "/" plus the file name, so a longer name ending in the same letters does not
    // match; returns nullptr when no entry fits.
    QAction* entry(const QString& fileName) {
        for (QAction* a : submenu()->actions())
            if (a->text().endsWith("/" + fileName)) return a;
        return nullptr;
    }
    ie::Document& doc() { return form->editorTabs().ActiveImageEnView()->document(); }
    const ie::Bitmap& background() {
        return static_cast<ie::ImageLayer&>(doc().layers().layer(0)).bitmap;
    }
    QString docsFolder() const { return m_dir.path() + "/docs/filters_x64"; }

    vst::test::ScriptedPresenter presenter;
    std::unique_ptr<vst::app::TRovazEvaderurMainForm> form;

private:
    // Declared after `form`, so it would be destroyed before the window; TearDown therefore resets
    // the window first, while its folders still exist.
    QTemporaryDir m_dir;
};

} // namespace

// The entries point into the docs folder, not the installation folder the files were copied from,
// and come sorted with uppercase names before lowercase ones; a separator and the folder command
// follow.
TEST_F(PluginCommandsTest, SubmenuListsTheProvisionedPluginsThenOpenFolder) {
    QStringList texts;
    for (QAction* a : submenu()->actions())
        texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts,
        QStringList({ docsFolder() + "/ChannelMixer.so", docsFolder() + "/Vignette.so",
            docsFolder() + "/crash.so", "-", "Open the Filters folder" }));
    EXPECT_TRUE(form->action("ActionFilterThirdParty")->isEnabled());
    QUrl opened;
    // Replaced so triggering the last entry records the address instead of opening it.
    form->plugins().openUrl = [&](const QUrl& url) { opened = url; };
    submenu()->actions().last()->trigger();
    EXPECT_EQ(opened, QUrl::fromLocalFile(docsFolder()));
}

TEST_F(PluginCommandsTest, APluginRunsWithOneUndoStepNamedAfterIt) {
    const ie::Bitmap before = background();
    // These values are handed to the plug-in run; with them the test expects a black corner pixel.
    form->plugins().options.values = std::vector<double> { 100, 0 };
    entry("Vignette.so")->trigger();
    EXPECT_FALSE(background().samePixels(before));
    EXPECT_EQ(background().pixel(0, 0), (ie::Rgba { 0, 0, 0, 255 }));
    ASSERT_EQ(doc().undoStack().undoCount(), 1);
    EXPECT_EQ(doc().undoStack().undoCaption(0), "Apply filter: Vignette.so");
    EXPECT_TRUE(doc().isModified());
    doc().undo();
    EXPECT_TRUE(background().samePixels(before));
    EXPECT_TRUE(presenter.shown.empty());
}

// A crash yields exactly one message and leaves the pixels, the undo stack and the modified mark
// as they were.
TEST_F(PluginCommandsTest, ACrashIsReportedAndChangesNothing) {
    const ie::Bitmap before = background();
    form->plugins().options.values = std::vector<double> {};
    entry("crash.so")->trigger();
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_TRUE(presenter.shown[0].text.contains("stopped unexpectedly"));
    EXPECT_TRUE(background().samePixels(before));
    EXPECT_EQ(doc().undoStack().undoCount(), 0);
    EXPECT_FALSE(doc().isModified());
    // The editor carries on: the next plug-in runs normally.
    form->plugins().options.values = std::vector<double> { 0, 0, 100, 0, 100, 0, 100, 0, 0 };
    entry("ChannelMixer.so")->trigger();
    EXPECT_EQ(doc().undoStack().undoCount(), 1);
}

// The graphic library: samples placed into a variant (groups renumbered, backgrounds dropped,
// masks kept), variants saved as samples, the name refusals, and a new user's session from New
// to a placed sample.
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ui/NewImageDialog.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "stream/LayerStream.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"
#include "tools/PaletteFile.h"
#include "tools/SampleLibrary.h"
#include "tools/ui/ColorPaletteGrid.h"
#include "tools/ui/ColorSelector.h"
#include "tools/ui/FormLibrary.h"
#include "tools/ui/ToolController.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vst;

namespace {

// Builds a photo-like image layer of the given size and puts it in group `group`; the tests use
// group 0 for layers outside any group.
std::unique_ptr<ie::ImageLayer> imageLayer(int w, int h, int group = 0) {
    auto layer = std::make_unique<ie::ImageLayer>(test::photoLike(w, h));
    layer->groupIndex = group;
    return layer;
}

/// A sample project: a background, then `layers` given as (group, mask, locked).
void writeSample(const QString& path, std::initializer_list<std::tuple<int, bool, bool>> layers) {
    // The 40 x 30 background goes in first, so the listed layers sit at indices 1 and up in the
    // saved sample.
    ie::LayerStack stack;
    stack.add(imageLayer(40, 30));
    for (const auto& [group, mask, locked] : layers) {
        auto layer = imageLayer(20, 10, group);
        layer->isMask = mask;
        layer->locked = locked;
        stack.add(std::move(layer));
    }
    tools::saveSample(path, stack, {});
}

class LibraryTest : public ::testing::Test {
protected:
    // The presenter is installed before the main form is built, so any message raised while the
    // form starts up is captured. The form must be exposed before tests click through it. The
    // Shapes category is created here, so each test starts with one category.
    void SetUp() override {
        app::CommandLineHandled = false;
        app::setMessagePresenter(&presenter);
        folders = test::foldersUnder(m_dir.path());
        form = std::make_unique<app::TRovazEvaderurMainForm>(QString(), folders);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QDir().mkpath(category("Shapes"));
    }
    void TearDown() override {
        // The form is destroyed while the presenter is still installed, so messages raised during
        // its teardown are still captured.
        form.reset();
        app::setMessagePresenter(nullptr);
    }
    QString library() const { return folders.samples + "/samples"; }
    QString category(const QString& name) const { return library() + "/" + name; }
    // Saves a fresh 60 x 40 photo under a new name (photo1.png, photo2.png, ...) and opens it in a
    // tab. `layers` includes the photo's own layer, so openPhoto(3) adds two 10 x 10 layers for 3
    // in all.
    project::VariantView* openPhoto(int layers = 1) {
        const QString path = m_dir.filePath(QString("photo%1.png").arg(++m_photos));
        ie::io::saveImage(path.toStdString(), test::photoLike(60, 40));
        auto* view = form->editorTabs().CreateEditorTab(path, 0, false, 0, 0, 0, Qt::white, 0);
        for (int i = 1; i < layers; ++i)
            view->document().layers().add(imageLayer(10, 10));
        return view;
    }
    tools::TFormLibrary& showLibrary() {
        form->action("ActionGraphicLibrary")->trigger();
        tools::TFormLibrary& lib = form->graphicLibrary();
        // Name prompts from the library are answered from `answers` in order. Once the queue is
        // empty, the prompt gets an empty optional.
        lib.askText = [this](const QString&, const QString&, const QString&) {
            if (answers.empty()) return std::optional<QString>();
            const QString a = answers.front();
            answers.pop_front();
            return std::optional(a);
        };
        // Waits for the thumbnails, so item and pending counts are settled before a test reads
        // them.
        lib.waitForThumbnails();
        return lib;
    }
    // Replaces the selection with the items whose captions are in `names`. Captions carry no
    // extension, so "pair" matches pair.vstl.
    static void select(tools::TFormLibrary& lib, const QStringList& names) {
        lib.ImageEnFolderMView1->clearSelection();
        for (int i = 0; i < lib.ImageEnFolderMView1->count(); ++i)
            if (names.contains(lib.ImageEnFolderMView1->item(i)->text()))
                lib.ImageEnFolderMView1->item(i)->setSelected(true);
    }

    QTemporaryDir m_dir;
    app::MainFormFolders folders;
    test::ScriptedPresenter presenter;
    std::unique_ptr<app::TRovazEvaderurMainForm> form;
    // Replies consumed front first by the askText hook set in showLibrary.
    std::deque<QString> answers;
    // Keeps openPhoto's file names distinct within one test.
    int m_photos = 0;
};

} // namespace

TEST(SampleLibrary, PlacedProjectDropsItsBackgroundAndRenumbersItsGroups) {
    QTemporaryDir dir;
    const QString pair = dir.filePath("pair.vstl");
    // Two layers in group 1: the first is locked, the second is a mask.
    writeSample(pair, { { 1, false, true }, { 1, true, false } });
    ie::LayerStack project;
    project.add(imageLayer(60, 40));
    project.add(imageLayer(10, 10, 1000));
    project.add(imageLayer(10, 10, 0));
    // The project already uses group 1000, and the sample's group 1 is expected to arrive as 1001.
    // That keeps the sample's layers apart from group 1000 and from ungrouped layers.
    tools::placeSample(project, pair);
    ASSERT_EQ(project.count(), 5); // indices 3 and 4: the sample's background is not added
    EXPECT_EQ(project.layer(3).groupIndex, 1001);
    EXPECT_EQ(project.layer(4).groupIndex, 1001);
    // The lock of the sample's first layer is not carried over, while the mask flag of its second
    // layer is.
    EXPECT_FALSE(project.layer(3).locked);
    EXPECT_TRUE(project.layer(4).isMask);

    // A mask right above the sample's background stays a mask; ungrouped layers stay so.
    const QString masked = dir.filePath("masked.vstl");
    // Both layers are ungrouped, and the lower one is a mask sitting directly on the sample's
    // background.
    writeSample(masked, { { 0, true, false }, { 0, false, false } });
    ie::LayerStack plain;
    plain.add(imageLayer(60, 40));
    tools::placeSample(plain, masked);
    ASSERT_EQ(plain.count(), 3);
    EXPECT_TRUE(plain.layer(1).isMask);
    EXPECT_EQ(plain.layer(1).groupIndex, 0);

    // A damaged sample leaves the layers as they were.
    QFile::copy(pair, dir.filePath("cut.vstl"));
    // The copy is cut to half the bytes of a valid sample. Placing it must throw and add nothing,
    // so `plain` keeps its 3 layers.
    QFile::resize(dir.filePath("cut.vstl"), QFileInfo(pair).size() / 2);
    EXPECT_ANY_THROW(tools::placeSample(plain, dir.filePath("cut.vstl")));
    EXPECT_EQ(plain.count(), 3);

    // The thumbnail comes from the stream's header at offset 0.
    const QImage thumb = tools::sampleThumbnail(pair, 150);
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.width(), 150);
    // For the truncated copy, the test only checks that no exception is thrown, not that an image
    // comes back.
    EXPECT_NO_THROW(tools::sampleThumbnail(dir.filePath("cut.vstl"), 150));
}

TEST(SampleLibrary, NamesActOnlyInsideTheLibrary) {
    QTemporaryDir dir;
    const QString lib = dir.filePath("samples");
    QDir().mkpath(lib + "/Shapes");
    QDir().mkpath(dir.filePath("outside"));
    const QString sample = lib + "/Shapes/star.png";
    ie::io::saveImage(sample.toStdString(), test::photoLike(8, 8));

    // Names with path separators, colons, dot entries or only blanks are refused, and the file
    // stays where it was.
    for (const char* bad : { "a/b", "a\\b", "..", ".", "x:y", "../star", " " })
        EXPECT_FALSE(tools::renameSample(sample, bad)) << bad;
    EXPECT_TRUE(QFile::exists(sample));
    EXPECT_TRUE(tools::renameSample(sample, "star 2"));
    EXPECT_TRUE(QFile::exists(lib + "/Shapes/star 2.png"));

    // Each of these names reaches the library root or beyond it. None may be removed, renamed
    // from, renamed to or created, and the two isDir checks below confirm nothing moved.
    for (const char* bad : { "..", "../outside", "Shapes/..", "/tmp", "." }) {
        EXPECT_FALSE(tools::removeCategory(lib, bad)) << bad;
        EXPECT_FALSE(tools::renameCategory(lib, bad, "moved")) << bad;
        EXPECT_FALSE(tools::renameCategory(lib, "Shapes", bad)) << bad;
        EXPECT_FALSE(tools::addCategory(lib, bad)) << bad;
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("outside")).isDir());
    EXPECT_TRUE(QFileInfo(lib + "/Shapes").isDir());
    // Category names are compared ignoring case, so "shapes" collides with the existing Shapes
    // folder.
    EXPECT_EQ(tools::checkCategoryName(lib, "shapes"), tools::LibraryNameCheck::Taken);
    // The folder keeps its content when renamed: star 2.png moves along into Forms.
    EXPECT_TRUE(tools::renameCategory(lib, "Shapes", "Forms"));
    EXPECT_TRUE(QFile::exists(lib + "/Forms/star 2.png"));
    EXPECT_TRUE(tools::removeCategory(lib, "Forms"));
    EXPECT_FALSE(QFileInfo::exists(lib + "/Forms"));
}

TEST_F(LibraryTest, ImageAndProjectSamplesArePlacedInOneUndoStep) {
    ie::io::saveImage((category("Shapes") + "/heart.png").toStdString(), test::photoLike(16, 16));
    writeSample(category("Shapes") + "/pair.vstl", { { 1, false, false }, { 1, true, false } });
    project::VariantView* view = openPhoto(3);
    tools::TFormLibrary& lib = showLibrary();
    EXPECT_TRUE(lib.isVisible());
    // The two files in Shapes give two items, and all their thumbnails are finished once
    // showLibrary returns.
    ASSERT_EQ(lib.ImageEnFolderMView1->count(), 2);
    EXPECT_EQ(lib.pendingThumbnails(), 0);
    select(lib, { "heart", "pair" });
    ASSERT_TRUE(lib.btnExportSample->isEnabled());
    const int stepsBefore = view->document().undoStack().undoCount();
    // heart adds one layer and pair adds two, since its background is dropped: 3 + 1 + 2 = 6. All
    // of them form a single undo step captioned "Import sample".
    lib.btnExportSample->click();
    EXPECT_EQ(view->document().layers().count(), 6);
    EXPECT_EQ(view->document().undoStack().undoCount(), stepsBefore + 1);
    EXPECT_EQ(view->document().undoStack().undoCaption(stepsBefore), "Import sample");
    // Placing samples also switches the active tool to the cursor.
    EXPECT_EQ(form->tools().activeTool(), tools::Tool::Cursor);
    view->document().undo();
    EXPECT_EQ(view->document().layers().count(), 3);

    // A sample that can't be read is reported; the others still come in.
    QFile broken(category("Shapes") + "/broken.vstl");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a project");
    broken.close();
    // Rescans the category, so broken.vstl appears in the list.
    lib.btUpdateSamplesClick();
    select(lib, { "broken", "heart" });
    lib.btnExportSample->click();
    // Only heart arrives (3 + 1 = 4), and exactly one message reports the unreadable file.
    EXPECT_EQ(view->document().layers().count(), 4);
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].startsWith("Unable to open file:"));
}

TEST_F(LibraryTest, VariantSavedAsSampleIsPlacedIntoAnotherProject) {
    QDir().mkpath(category("Other"));
    project::VariantView* source = openPhoto(2);
    // The source's extra layer sits in group 3; the placement at the end checks how that group is
    // renumbered.
    source->document().layers().layer(1).groupIndex = 3;
    tools::TFormLibrary& lib = showLibrary();
    lib.cmbSampleFolderNames->setCurrentIndex(lib.cmbSampleFolderNames->findText("Shapes"));
    // The change handler is called after the index is set, so the library works in Shapes.
    lib.cmbSampleFolderNamesChange();
    answers = { "Logo" };
    // Saves the open variant under the answered name as Logo.vstl in the current category, and
    // that file becomes the selection.
    lib.btnImportSample->click();
    const QString saved = category("Shapes") + "/Logo.vstl";
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_EQ(lib.SelectedFilenames(), QStringList({ saved }));

    answers = { "logo " }; // the same name again in this category is refused...
    // With the file renamed to lower case, "logo " matches it only if the trailing blank is set
    // aside; the refusal shows that it is.
    QFile::rename(saved, category("Shapes") + "/logo.vstl");
    lib.btnImportSample->click();
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].startsWith("Sample with the same name"));
    // A separator in the name is refused with a message of its own.
    answers = { "a/b" };
    lib.btnImportSample->click();
    EXPECT_TRUE(presenter.texts().back().startsWith("The name cannot contain"));
    lib.cmbSampleFolderNames->setCurrentIndex(lib.cmbSampleFolderNames->findText("Other"));
    lib.cmbSampleFolderNamesChange();
    answers = { "logo" }; // ...and accepted in another one
    lib.btnImportSample->click();
    EXPECT_TRUE(QFile::exists(category("Other") + "/logo.vstl"));

    // The target's layer 1 is in group 7, and the sample's group 3 is expected to arrive as 10,
    // after it. The sample's background is dropped, so 2 + 1 = 3 layers.
    project::VariantView* target = openPhoto(2);
    target->document().layers().layer(1).groupIndex = 7;
    // Waits for the thumbnail of the newly saved logo.vstl before selecting it.
    lib.waitForThumbnails();
    select(lib, { "logo" });
    lib.btnExportSample->click();
    ASSERT_EQ(target->document().layers().count(), 3);
    EXPECT_EQ(target->document().layers().layer(2).groupIndex, 10);
}

TEST_F(LibraryTest, SearchRenameAndCategoryCommands) {
    for (const char* name : { "star", "Star big", "heart" })
        ie::io::saveImage(
            (category("Shapes") + "/" + name + ".png").toStdString(), test::photoLike(8, 8));
    openPhoto();
    tools::TFormLibrary& lib = showLibrary();
    EXPECT_FALSE(lib.SpeedButton65->isEnabled()); // a single category
    // Search ignores case: "STAR" matches "star" and "Star big" but not "heart".
    lib.SearchBoxSamples->setText("STAR");
    EXPECT_EQ(lib.GetFilteredCount(), 2);

    // Renamed in place: refused names keep the file and its caption.
    lib.SearchBoxSamples->clear();
    select(lib, { "heart" });
    QListWidgetItem* heart = lib.ImageEnFolderMView1->selectedItems().value(0);
    ASSERT_TRUE(heart);
    // Editing a caption renames the file. Each refused name puts the caption back to "heart" and
    // shows one message, three in all.
    for (const char* bad : { "../heart", "a\\b", ".." }) {
        heart->setText(bad);
        EXPECT_EQ(heart->text(), "heart");
    }
    EXPECT_TRUE(QFile::exists(category("Shapes") + "/heart.png"));
    EXPECT_EQ(presenter.texts().size(), 3);
    // An accepted name renames heart.png on disk to love.png.
    heart->setText("love");
    EXPECT_TRUE(QFile::exists(category("Shapes") + "/love.png"));

    answers = { "New" };
    // Adding a category from the answer "New" also selects it and clears the search box.
    lib.SpeedButton66Click();
    EXPECT_TRUE(QFileInfo(category("New")).isDir());
    EXPECT_EQ(lib.cmbSampleFolderNames->currentText(), "New");
    EXPECT_TRUE(lib.SearchBoxSamples->text().isEmpty());
    answers = { "../Escaped" };
    // "../Escaped" is refused: New stays, and no folder appears beside the library folder.
    lib.SpeedButton64Click();
    EXPECT_TRUE(QFileInfo(category("New")).isDir());
    EXPECT_FALSE(QFileInfo::exists(folders.samples + "/Escaped"));
    // With two categories, New can be removed once the confirmation is answered yes, and the
    // selection falls back to Shapes.
    presenter.answers = { app::mrYes };
    lib.SpeedButton65Click();
    EXPECT_FALSE(QFileInfo::exists(category("New")));
    EXPECT_EQ(lib.cmbSampleFolderNames->currentText(), "Shapes");
}

// A new user: File > New from a template, a brush colour from a palette, a sample placed.
TEST_F(LibraryTest, NewImageThenPaletteColourThenSample) {
    QDir().mkpath(folders.samples + "/colors");
    // The selector reads palettes from the colors folder, and Basic.pal shows up as the category
    // "Basic" with the single colour 255, 128, 0.
    tools::writePaletteFile(folders.samples + "/colors/Basic.pal", { QColor(255, 128, 0) });
    ie::io::saveImage((category("Shapes") + "/heart.png").toStdString(), test::photoLike(16, 16));

    bool created = false;
    // The dialog is modal, so triggering ActionNew blocks in its event loop. A zero-delay timer
    // runs this lambda inside that loop to drive the dialog, and `created` proves it ran.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<dialogs::TFormNewImage*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->cmbTemplateCategory->setCurrentIndex(6); // "2n"
        d->cmbTemplateCategoryChange();
        d->ButtonGroup1ButtonClicked(2); // 64 x 64
        d->ComboBox1->setCurrentIndex(1); // white
        created = true;
        d->Button1->click();
    });
    form->action("ActionNew")->trigger();
    ASSERT_TRUE(created);
    project::VariantView* view = form->editorTabs().ActiveImageEnView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->document().layers().canvasWidth(), 64);
    EXPECT_EQ(view->document().layers().canvasHeight(), 64);

    form->tools().btnToolClick(tools::Tool::Brush);
    bool picked = false;
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<tools::TfrmColorSelector*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        ASSERT_EQ(d->selectedCategory(), "Basic");
        // Cell 0 holds the palette's only colour.
        d->IEColorPalette1CellClick(0);
        picked = true;
        d->Button1->click();
    });
    auto* brushColor = form->findChild<QToolButton*>("btnBrushColor");
    ASSERT_TRUE(brushColor);
    brushColor->click();
    ASSERT_TRUE(picked);
    // TColor keeps red in the low byte, so 255, 128, 0 is expected as 0x0080FF.
    EXPECT_EQ(form->fields().fCurrentBrushColor, app::TColor(0x0080FF));

    tools::TFormLibrary& lib = showLibrary();
    select(lib, { "heart" });
    // Placing heart adds one layer to the new 64 x 64 image and marks the document modified.
    lib.btnExportSample->click();
    EXPECT_EQ(view->document().layers().count(), 2);
    EXPECT_TRUE(view->document().isModified());
}

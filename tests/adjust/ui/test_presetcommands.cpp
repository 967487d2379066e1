// Presets on the main window: the submenu from a hand-written file, applying by position with one
// undo step, the editor writing both files, and variants made by presets with each layer method.
#include "AdjustFixtures.h"
#include "AdjustTestSupport.h"

#include "adjust/PresetFiles.h"
#include "adjust/ui/PresetEditor.h"
#include "adjust/ui/PresetSelection.h"
#include "adjust/ui/PresetsController.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

using namespace vst::adjust;
using adjust_ui::AdjustTest;
using vst::test::maxRgbaDiff;

namespace {

// Fixture writing three preset files into the samples folder: three names with three data lines,
// the first and last names differing only in case, and an empty selection file.
class PresetTest : public AdjustTest {
protected:
    void SetUp() override {
        AdjustTest::SetUp();
        folder = form->folders().samples;
        // Written by hand as another editor would: no byte-order mark, LF line ends.
        vst::test::writeFile((folder + "/presetsnames.dat").toStdString(), "Punch\nSepia\npunch\n");
        vst::test::writeFile(
            (folder + "/presetsdata.dat").toStdString(), "1/1/1/0/60/0\n12/1/1/35/30/0\n6/1/1/0\n");
        vst::test::writeFile((folder + "/selectedpresets.dat").toStdString(), "");
        // Must follow the writes, since the submenu is built from the files as they are now.
        presets().UpdatePresetsListInMenu();
    }
    PresetsController& presets() { return form->presets(); }
    QMenu* menu() { return form->action("ActionPreset")->menu(); }
    // Takes the bitmap by value so the caller's picture is left unchanged.
    ie::Bitmap applied(ie::Bitmap b, const char* text) {
        ie::ImageEffect::fromString(text).Apply(b);
        return b;
    }
    /// Runs "Add Variants Using Presets" ticking the presets at `rows` with `method`.
    void makeVariants(std::vector<int> rows, int method) {
        // The callback captures `rows` and `method` by reference, which holds only because it runs
        // inside the call just below, before this function returns.
        presets().showSelection = [&] {
            TFormPresetSelection& s = presets().selection();
            s.FormShow();
            s.Button3Click(); // Uncheck All: the ticks of the last OK come back
            for (int row : rows)
                s.lbPresetNames->item(row)->setCheckState(Qt::Checked);
            s.cmbMultilayersProcessingMethod->setCurrentIndex(method);
            s.okClick();
        };
        presets().btnCreateVersionsUsingPresetsClick();
    }

    QString folder;
};

} // namespace

TEST_F(PresetTest, TheSubmenuListsEachPresetThenEditPresets) {
    QStringList texts;
    for (QAction* a : menu()->actions())
        texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts, (QStringList { "Punch", "Sepia", "punch", "-", "Edit Presets..." }));
}

TEST_F(PresetTest, EachEntryAppliesItsOwnPresetAsOneUndoStep) {
    const ie::Bitmap before = bitmapOf(0);
    // Position 2 applies the third data line, so entries are matched by position and not by a
    // case-blind name lookup.
    menu()->actions()[2]->trigger(); // the second "punch": its own effect, not the first's
    EXPECT_EQ(maxRgbaDiff(bitmapOf(0), applied(before, "6/1/1/0")), 0);
    EXPECT_EQ(lastUndoCaption(), "Apply Preset: punch");
    EXPECT_EQ(doc().undoStack().undoCount(), 1);
    doc().undo();
    EXPECT_EQ(maxRgbaDiff(bitmapOf(0), before), 0);
}

// Four names but three data lines: the mismatch is reported once over both calls, position 0 still
// applies with one step, and position 3 has no data and does nothing.
TEST_F(PresetTest, FilesOfDifferentLengthsAreToldOnce) {
    vst::test::writeFile((folder + "/presetsnames.dat").toStdString(), "A\nB\nC\nD\n");
    presets().PresetExecute(0);
    presets().PresetExecute(3); // past the data: nothing happens
    EXPECT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(doc().undoStack().undoCount(), 1);
}

// The editor needs a photo in the installation's examples folder; its text and previews prompts
// are answered in place, and closing must write names and data of equal length.
TEST_F(PresetTest, TheEditorRewritesBothFilesOnClose) {
    QDir().mkpath(form->folders().installation + "/examples");
    ie::io::saveImage((form->folders().installation + "/examples/photo.jpg").toStdString(),
        vst::test::photoLike(40, 30));
    TFormPresetEditor& editor = presets().editor();
    editor.askText = [](const QString&, const QString&, const QString&) {
        return std::optional<QString>("Cool");
    };
    editor.runPreviews = [](const ie::Bitmap&, const PreviewsRequest& r) {
        // The editor's previews request offers 22 pages.
        EXPECT_EQ(r.pages.size(), 22u);
        return std::optional(ie::ImageEffect::fromString("2/1/1/-30/0/0"));
    };
    editor.FormShow();
    editor.Button1Click(); // Add
    editor.lbPresetNames->setCurrentRow(0);
    editor.Button3Click(); // Remove "Punch"
    editor.FormClose();
    const PresetList saved = loadPresets(folder);
    EXPECT_EQ(saved.names(), (QStringList { "Sepia", "punch", "Cool" }));
    EXPECT_EQ(saved.presets.back().effectText, "2/1/1/-30/0/0");
    EXPECT_FALSE(saved.lengthsDiffer);
}

TEST_F(PresetTest, SelectionTicksByNameAndOkNeedsATick) {
    // The stored name is in capitals, yet both "Punch" at 0 and "punch" at 2 are ticked, so ticks
    // match names without regard to case.
    vst::test::writeFile((folder + "/selectedpresets.dat").toStdString(), "PUNCH\n");
    TFormPresetSelection& s = presets().selection();
    s.FormShow();
    EXPECT_EQ(s.tickedPositions(), (std::vector<int> { 0, 2 }));
    EXPECT_TRUE(s.Button2->isEnabled());
    // Uncheck All leaves no tick, and OK (Button2) turns off with it.
    s.Button3Click();
    EXPECT_FALSE(s.Button2->isEnabled());
}

// Variants are added after "Original" in the order of the ticked rows, and the active view stays
// the original. views[2] is the Sepia variant, made with the second data line.
TEST_F(PresetTest, VariantsFromPresetsAreNamedAndLayeredPerMethod) {
    makeVariants({ 0, 1, 2 }, 0);
    QStringList names;
    for (const auto* v : tab().views())
        names << v->VersionName;
    EXPECT_EQ(names, (QStringList { "Original", "Punch", "Sepia", "punch" }));
    EXPECT_EQ(active()->VersionName, "Original");
    const auto views = tab().views();
    const auto& made = static_cast<const ie::ImageLayer&>(views[2]->document().layers().layer(0));
    EXPECT_EQ(maxRgbaDiff(made.bitmap, applied(bitmapOf(0), "12/1/1/35/30/0")), 0);
    // The selection is written back with a byte-order mark and CRLF line ends, unlike the
    // hand-written files.
    EXPECT_EQ(vst::test::readFile((folder + "/selectedpresets.dat").toStdString()),
        "\xEF\xBB\xBFPunch\r\nSepia\r\npunch\r\n");
    makeVariants({ 1 }, 0);
    // A second variant from the same preset gets " 2" after the name.
    EXPECT_EQ(tab().views().back()->VersionName, "Sepia 2");
}

// On the layered document, methods 0, 1 and 2 give variants of 1, 3 and 3 layers, and only method
// 1 keeps the shape layer as a vector.
TEST_F(PresetTest, LayerMethodsOnALayeredVariant) {
    auto layered = adjust_test::twoLayerDocument(true);
    doc().layers() = layered->layers();
    const int expected[] = { 1, 3, 3 };
    for (int method = 0; method < 3; ++method) {
        makeVariants({ 1 }, method);
        const ie::LayerStack& made = tab().views().back()->document().layers();
        EXPECT_EQ(made.count(), expected[method]) << method;
        if (made.count() == 3) {
            EXPECT_EQ(made.layer(2).isVector(), method == 1) << method;
        }
    }
    // The method panel is shown for a document with several layers.
    EXPECT_FALSE(presets().selection().Panel4->isHidden());
}

// A user's road: a filter, an adjustment, a preset, then variants from presets; each step
// undoes on its own and the variants keep the look they were made with.
TEST_F(PresetTest, Journey) {
    // Sharpen, Levels and the Sepia preset each add one step, while making a variant adds none to
    // this document and gives the new variant an empty undo stack.
    const ie::Bitmap original = bitmapOf(0);
    answer = ie::ImageEffect::fromString("13/1/1/150/2/0");
    trigger("ActionFilterSharpen");
    answer = ie::ImageEffect::fromString(
        "19/1/1/10/240/1/0/255/0/255/1/0/255/0/255/1/0/255/0/255/1/0/255");
    trigger("ActionAdjustLevels");
    menu()->actions()[1]->trigger();
    const ie::Bitmap edited = bitmapOf(0);
    makeVariants({ 0 }, 0);
    EXPECT_EQ(doc().undoStack().undoCount(), 3);
    const auto& made
        = static_cast<const ie::ImageLayer&>(tab().views().back()->document().layers().layer(0));
    // The variant is made from the edited picture, not the original, with the first preset's data
    // line.
    EXPECT_EQ(maxRgbaDiff(made.bitmap, applied(edited, "1/1/1/0/60/0")), 0);
    EXPECT_EQ(tab().views().back()->document().undoStack().undoCount(), 0);
    // Three undos undo the three steps in turn and bring back the original pixels.
    doc().undo();
    doc().undo();
    doc().undo();
    EXPECT_EQ(maxRgbaDiff(bitmapOf(0), original), 0);
}

// The colour selector and its palette files: fields kept in step, palette files read and
// written, the category commands and their refusals, the screen picker.
#include "app/ui/MessageDlg.h"
#include "support/ScriptedPresenter.h"
#include "tools/ColorText.h"
#include "tools/PaletteFile.h"
#include "tools/ui/ColorPaletteGrid.h"
#include "tools/ui/ColorPrompt.h"
#include "tools/ui/ColorSelector.h"
#include "tools/ui/HSVBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vst;
using tools::TfrmColorSelector;

namespace {

// A file that cannot be opened reads as an empty array, so a missing palette and an empty one look
// the same to the size checks below.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper ends only this helper; the calling test goes on, with the failure
// recorded.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets its own temporary palettes folder and a scripted presenter, so message boxes are
// recorded in presenter.texts() instead of being shown.
class ColorSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // LastColorCategory is global and outlives a dialog, so it is cleared here; otherwise one
        // test's category would be preselected in the next.
        app::setMessagePresenter(&presenter);
        tools::LastColorCategory.clear();
    }
    // The presenter is unhooked before the fixture member is destroyed.
    void TearDown() override { app::setMessagePresenter(nullptr); }

    // A category is a palette file in the test folder, named by its base name with the .pal
    // extension.
    QString pal(const QString& name) const { return m_dir.filePath(name + ".pal"); }
    /// A selector on the test's palettes folder, shown as a prompt shows it.
    std::unique_ptr<TfrmColorSelector> open(const QColor& color = Qt::black) {
        // The selector is given the test folder, so categories come from the files each test
        // writes there.
        auto d = std::make_unique<TfrmColorSelector>(m_dir.path());
        // Name prompts take the queued answers from the front, one per prompt; an empty queue
        // gives no value, which the selector treats as a cancelled prompt.
        d->askText = [this](const QString&, const QString&, const QString&) {
            if (answers.empty()) return std::optional<QString>();
            const QString a = answers.front();
            answers.pop_front();
            return std::optional(a);
        };
        d->setColor(color);
        d->show();
        return d;
    }
    // The colours currently in the dialog's grid, which may differ from the file on disk.
    static std::vector<QColor> colors(const TfrmColorSelector& d) {
        return d.IEColorPalette1->colors();
    }

    // Removed with its files when the fixture is destroyed, so no palette survives into another
    // test.
    QTemporaryDir m_dir;
    test::ScriptedPresenter presenter;
    std::deque<QString> answers;
};

} // namespace

// Channels print as two upper-case hex digits: 255, 128, 0 gives FF, 80, 00.
TEST(ColorText, HexTextIsExactlyHashAndSixDigits) {
    EXPECT_EQ(tools::ColorToHexText(255, 128, 0), "#FF8000");
    int r = 1, g = 2, b = 3;
    // Too short, no hash, a non-hex digit, too long and empty are each refused.
    for (const char* bad : { "#ff80", "ff8000", "#ff800g", "#ff80001", "" })
        EXPECT_FALSE(tools::HexTextToRGB(bad, r, g, b)) << bad;
    // A refused text leaves r, g and b as they were, 1, 2, 3.
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(1, 2, 3));
    ASSERT_TRUE(tools::HexTextToRGB("#fF8000", r, g, b));
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(255, 128, 0));
    // Text that is not a number reads as 0.
    EXPECT_EQ(tools::fieldInteger("abc"), 0);
}

TEST(PaletteFile, HandWrittenLinesAndSavedFiles) {
    // Extra blanks, a blank line and a two-number line; the header is not checked.
    const auto read = tools::parsePalette("JASC-PAL\r\n0100\r\n2\r\n255   0 0\r\n\r\n 0 128  255 "
                                          "\n255 0\r\n1 2 3");
    // Only lines of three numbers become colours; the header lines, the blank line and the
    // two-number line are skipped, and the stated count of 2 is not enforced.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], QColor(255, 0, 0));
    EXPECT_EQ(read[1], QColor(0, 128, 255));
    EXPECT_EQ(read[2], QColor(1, 2, 3));
    // A word, a fraction and a channel above 255 each throw instead of being skipped.
    for (const char* bad : { "255 0 x", "1 2 3.5", "300 0 0" })
        EXPECT_THROW(tools::parsePalette(bad), std::runtime_error) << bad;
    // The written count is always 256, whatever the number of colours, and lines end in CR LF.
    EXPECT_EQ(tools::paletteText({ QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255) }),
        "JASC-PAL\r\n0100\r\n256\r\n255 0 0\r\n0 255 0\r\n0 0 255\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath("x.pal");
    tools::writePaletteFile(path, read);
    EXPECT_EQ(tools::readPaletteFile(path), read);
    // Y.PAL counts as a category despite its upper-case extension; notes.txt does not.
    writeAll(dir.filePath("Y.PAL"), "");
    writeAll(dir.filePath("notes.txt"), "");
    QStringList names = tools::paletteCategoryNames(dir.path());
    // The listing order is not relied on; the default sort compares code units, so "Y" (0x59)
    // comes before "x" (0x78).
    names.sort();
    EXPECT_EQ(names, QStringList({ "Y", "x" }));
}

TEST_F(ColorSelectorTest, EveryFieldRoundTripsAndKeepsTheOthersInStep) {
    // 10, 20, 30 are 0A, 14, 1E in hex.
    auto d = open(QColor(10, 20, 30));
    EXPECT_EQ(d->edHex->text(), "#0A141E");
    d->Edit1->setValue(255);
    d->Edit2->setValue(128);
    d->Edit3->setValue(0);
    EXPECT_EQ(d->color(), QColor(255, 128, 0));
    // For 255, 128, 0 the hue is 30; the 99 expected for saturation and value fixes the selector's
    // own scaling, in which full 255 does not read as 100.
    EXPECT_EQ(d->Edit4->value(), 30);
    EXPECT_EQ(d->Edit5->value(), 99);
    EXPECT_EQ(d->Edit6->value(), 99);
    EXPECT_EQ(d->edHex->text(), "#FF8000");

    // Each of H, S and V keeps the value typed, and the colour follows.
    d->Edit4->setValue(200);
    d->Edit5->setValue(50);
    d->Edit6->setValue(80);
    EXPECT_EQ(d->Edit4->value(), 200);
    EXPECT_EQ(d->Edit5->value(), 50);
    EXPECT_EQ(d->Edit6->value(), 80);
    EXPECT_EQ(d->HSVBox1->hue(), 200);
    const QColor c = d->color();
    // The RGB is whole numbers, so the hue it gives back may be off by one.
    EXPECT_NEAR(c.hsvHue(), 200, 1);
    EXPECT_EQ(d->Edit1->value(), c.red());
    EXPECT_EQ(d->edHex->text(), tools::ColorToHexText(c.red(), c.green(), c.blue()));

    // Hex: an unfinished text is ignored, a whole one is taken and rewritten in upper case.
    d->edHex->setFocus();
    d->edHex->selectAll();
    QTest::keyClicks(d->edHex, "#ff80");
    EXPECT_EQ(d->color(), c);
    QTest::keyClicks(d->edHex, "00");
    EXPECT_EQ(d->color(), QColor(255, 128, 0));
    EXPECT_EQ(d->edHex->text(), "#FF8000");
    EXPECT_EQ(std::tuple(d->Edit1->value(), d->Edit2->value(), d->Edit3->value()),
        std::tuple(255, 128, 0));
    // A palette cell sets the colour.
    d->IEColorPalette1->setColors({ QColor(1, 2, 3) });
    d->IEColorPalette1CellClick(0);
    EXPECT_EQ(d->Edit3->value(), 3);
}

TEST_F(ColorSelectorTest, CategoriesAddRenameRemoveAndTheirRefusals) {
    // With only the default category, the remove button is disabled.
    writeAll(pal("default"), "");
    auto d = open();
    EXPECT_FALSE(d->btnRemoveCategory->isEnabled()); // a single category

    // "a/b" is refused for its slash; " Default " is refused because, with its blanks dropped and
    // letter case ignored, it matches "default".
    answers = { "a/b" };
    d->btnAddCategoryClick();
    answers = { " Default " };
    d->btnAddCategoryClick();
    // Exactly one message per refusal, and no folder "a" is left behind.
    ASSERT_EQ(presenter.texts().size(), 2);
    EXPECT_TRUE(presenter.texts()[0].startsWith("The name cannot contain"));
    EXPECT_TRUE(presenter.texts()[1].startsWith("Category with the same name"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("a")));

    // A new category starts as an empty file and becomes the selected one, which enables removal.
    answers = { "Mine" };
    d->btnAddCategoryClick();
    EXPECT_EQ(readAll(pal("Mine")).size(), 0); // a new category's file is empty
    EXPECT_EQ(d->selectedCategory(), "Mine");
    EXPECT_TRUE(d->btnRemoveCategory->isEnabled());

    // Adding a colour saves the category at once.
    d->setColor(QColor(255, 0, 0));
    d->btnColorAddToCategoryClick();
    EXPECT_EQ(readAll(pal("Mine")), "JASC-PAL\r\n0100\r\n256\r\n255 0 0\r\n");

    // A name that differs only in letter case leaves the file where it was.
    answers = { "MINE" }; // a change of letter case alone is not made
    d->btnEditCategoryClick();
    EXPECT_TRUE(QFile::exists(pal("Mine")));
    // A rename moves the file, keeping its one colour, and keeps the category selected.
    answers = { "Reds" };
    d->btnEditCategoryClick();
    EXPECT_FALSE(QFile::exists(pal("Mine")));
    EXPECT_EQ(tools::readPaletteFile(pal("Reds")).size(), 1u);
    EXPECT_EQ(d->selectedCategory(), "Reds");

    // The scripted Yes confirms the removal; the selector then falls back to "default", the only
    // category left, and disables removal again.
    presenter.answers = { app::mrYes };
    d->btnRemoveCategoryClick();
    EXPECT_FALSE(QFile::exists(pal("Reds")));
    EXPECT_EQ(d->selectedCategory(), "default");
    EXPECT_FALSE(d->btnRemoveCategory->isEnabled());
}

TEST_F(ColorSelectorTest, SortingRewritesTheFileAndTheCategoryCarriesOverAfterCancel) {
    writeAll(pal("first"), "");
    tools::writePaletteFile(pal("colors"),
        { QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 0) });
    {
        auto d = open();
        // The change handler is called directly after the index is set, which loads the "colors"
        // file into the grid.
        d->cmbCategories->setCurrentIndex(d->cmbCategories->findText("colors"));
        d->cmbCategoriesChange();
        // Sorting by hue rewrites the file: red 0, yellow 60, green 120, blue 240.
        d->Hue1->trigger();
        EXPECT_EQ(tools::readPaletteFile(pal("colors")),
            std::vector<QColor>(
                { QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0), QColor(0, 0, 255) }));
        // Sorted, a new colour goes to its place.
        d->setColor(QColor(0, 255, 255));
        d->btnColorAddToCategoryClick();
        EXPECT_EQ(tools::readPaletteFile(pal("colors"))[3], QColor(0, 255, 255));
        // Removing red from the five colours leaves four in the file.
        d->IEColorPalette1->setSelectedIndex(0);
        d->RemoveColor1Click();
        EXPECT_EQ(tools::readPaletteFile(pal("colors")).size(), 4u);
        d->Button2->click(); // Cancel
    }
    // The category chosen is kept even though the dialog was cancelled, and the next dialog opens
    // on it.
    EXPECT_EQ(tools::LastColorCategory, "colors");
    auto again = open();
    EXPECT_EQ(again->selectedCategory(), "colors");
    // The next dialog starts with no sort chosen but shows the file's saved order, which now
    // begins with yellow because red was removed.
    EXPECT_TRUE(again->None1->isChecked());
    EXPECT_EQ(colors(*again).front(), QColor(255, 255, 0)); // the saved order
}

TEST_F(ColorSelectorTest, DamagedPaletteIsReportedOnceAndNeverOverwritten) {
    const QByteArray damaged = "JASC-PAL\r\n0100\r\n256\r\n255 0 x\r\n1 2 3\r\n";
    writeAll(pal("broken"), damaged);
    writeAll(pal("zgood"), "1 2 3\r\n");
    // The same damaged file is opened by two dialogs in turn.
    for (int i = 0; i < 2; ++i) {
        auto d = open();
        d->cmbCategories->setCurrentIndex(d->cmbCategories->findText("broken"));
        d->cmbCategoriesChange();
        // A file that fails to parse shows as an empty grid.
        EXPECT_TRUE(colors(*d).empty());
        d->btnColorAddToCategoryClick(); // only the grid of this dialog changes
        EXPECT_EQ(colors(*d).size(), 1u);
        // The other categories still work.
        d->cmbCategories->setCurrentIndex(d->cmbCategories->findText("zgood"));
        d->cmbCategoriesChange();
        EXPECT_EQ(colors(*d).size(), 1u);
    }
    // Adding a colour to the damaged category never writes the file, so its bytes are unchanged
    // after both dialogs.
    EXPECT_EQ(readAll(pal("broken")), damaged);
    // The error is shown once across both dialogs, not once per opening.
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].startsWith("Invalid content within JASC PAL file"));
}

TEST_F(ColorSelectorTest, ScreenPickerTakesThePixelOrSaysTheDesktopRefuses) {
    auto d = open();
    // The screen read is replaced, so the test sets the pixel colour.
    d->readScreenPixel = [](QPoint) { return std::optional(QColor(12, 34, 56)); };
    d->btnColorPickClick();
    EXPECT_TRUE(d->fPickerActive);
    QTest::mouseClick(d.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(d->fPickerActive);
    EXPECT_EQ(d->color(), QColor(12, 34, 56));
    // 12, 34, 56 are 0C, 22, 38 in hex.
    EXPECT_EQ(d->edHex->text(), "#0C2238");

    // A screen read that returns nothing leaves the colour unchanged and reports it once.
    d->readScreenPixel = [](QPoint) { return std::optional<QColor>(); };
    d->btnColorPickClick();
    d->pickScreenColorAt({ 5, 5 });
    EXPECT_EQ(d->color(), QColor(12, 34, 56));
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].contains("does not let programs read colors"));
}

TEST_F(ColorSelectorTest, PromptReturnsTheColourOnlyAfterOk) {
    bool acted = false;
    // promptColor blocks in the modal dialog's event loop; a zero-delay timer runs inside that
    // loop and acts on the dialog while it is open.
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<TfrmColorSelector*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        acted = true;
        d->Edit1->setValue(200);
        d->Button1->click();
    });
    const auto picked = tools::promptColor(nullptr, QColor(0, 50, 100));
    // acted shows that the timer found the dialog and did not just time out.
    EXPECT_TRUE(acted);
    EXPECT_EQ(picked, std::optional(QColor(200, 50, 100)));

    // Esc closes the dialog without OK, so no colour is returned.
    QTimer::singleShot(0, [] {
        if (auto* d = QApplication::activeModalWidget()) QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(tools::promptColor(nullptr, Qt::red), std::nullopt);
}

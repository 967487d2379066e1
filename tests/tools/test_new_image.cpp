// The New Image dialog: templates, units and their conversion, the OK rule, the size limit, and
// File > New through the dialog.
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/SizeTemplates.h"
#include "dialogs/ui/NewImageDialog.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vst;
using dialogs::TFormNewImage;

namespace {

using Size = std::pair<QString, QString>;

class NewImageTest : public ::testing::Test {
protected:
    // Dialog messages go to the scripted presenter. The dialog is shown so that its visibility and
    // Enter handling can be checked.
    void SetUp() override {
        app::setMessagePresenter(&presenter);
        dialog.show();
    }
    void TearDown() override { app::setMessagePresenter(nullptr); }

    /// Picks template `index` of category `category`.
    void pick(int category, int index) {
        dialog.cmbTemplateCategory->setCurrentIndex(category);
        dialog.cmbTemplateCategoryChange();
        dialog.ButtonGroup1ButtonClicked(index);
    }
    // Sets the unit index, then calls cmbUnitsCloseUp, the handler these tests rely on to convert
    // the entered sizes.
    void unit(dialogs::SizeUnit u) {
        dialog.cmbUnits->setCurrentIndex(int(u));
        dialog.cmbUnitsCloseUp();
    }
    // Returns the width and height fields as text, so the number formatting is checked along with
    // the values.
    std::pair<QString, QString> size() const {
        return { dialog.EdWidth->text(), dialog.EdHeight->text() };
    }

    test::ScriptedPresenter presenter;
    TFormNewImage dialog;
};

} // namespace

TEST(SizeTemplates, TableCaptionsAndIcons) {
    int total = 0;
    // Seven template categories, indices 0 to 6, hold 75 templates between them.
    for (int c = 0; c < 7; ++c)
        total += int(dialogs::sizeTemplates(c).size());
    EXPECT_EQ(total, 75);
    const dialogs::SizeTemplate a4 = dialogs::sizeTemplates(1)[1];
    EXPECT_EQ(dialogs::templateCaption(a4, "Millimeters"), "A4 210 x 297 Millimeters");
    EXPECT_EQ(
        dialogs::templateCaption(dialogs::sizeTemplates(1)[6], "Inches"), "Letter 8.5 x 11 Inches");
    // s = 100: margin 10, scale 80 / 297.
    EXPECT_EQ(dialogs::templateIconRect(100, 210, 297), QRectF(QPointF(22, 10), QPointF(78, 90)));
    // A square fills the whole 80 x 80 area inside the margin.
    EXPECT_EQ(dialogs::templateIconRect(100, 64, 64), QRectF(QPointF(10, 10), QPointF(90, 90)));
    // 100000 x 100000 is over the limit, while 6000 x 4000 is within it.
    EXPECT_FALSE(dialogs::sizeWithinEngineLimit(100000, 100000));
    EXPECT_TRUE(dialogs::sizeWithinEngineLimit(6000, 4000));
}

TEST_F(NewImageTest, TemplatesAndUnitChangesConvertAtTheDpi) {
    EXPECT_EQ(dialog.windowTitle(), "Create New Image");
    EXPECT_EQ(dialog.Edit1->text(), "New");
    unit(dialogs::SizeUnit::Inches); // 1280 x 720 pixels at 72 DPI
    // 1280 / 72 = 17.777... is shown with two decimals, and 720 / 72 = 10 is shown without any;
    // switching back to pixels restores 1280 x 720.
    EXPECT_EQ(size(), Size("17.78", "10"));
    unit(dialogs::SizeUnit::Pixels);
    EXPECT_EQ(size(), Size("1280", "720"));

    // Picking A4 also switches the unit to millimetres and the DPI to 300.
    pick(1, 1); // A4
    EXPECT_EQ(size(), Size("210", "297"));
    EXPECT_EQ(dialog.cmbUnits->currentIndex(), int(dialogs::SizeUnit::Millimeters));
    EXPECT_EQ(dialog.edDPI->text(), "300");
    unit(dialogs::SizeUnit::Pixels);
    // 210 mm / 25.4 x 300 = 2480.3 and 297 mm gives 3507.9, each rounded to the nearest pixel.
    EXPECT_EQ(size(), Size("2480", "3508"));

    // A custom size in centimetres at 300 DPI.
    unit(dialogs::SizeUnit::Centimeters);
    dialog.EdWidth->setText("10");
    dialog.EdHeight->setText("15");
    // 10 cm is 100 mm / 25.4 x 300 = 1181.1, giving 1181; 15 cm gives 1771.65, rounded to 1772.
    const auto r = dialog.request();
    ASSERT_TRUE(r);
    EXPECT_EQ(std::pair(r->width, r->height), std::pair(1181, 1772));
    EXPECT_EQ(r->dpi, 300);

    // "2n": nine square icons whose captions start with a blank.
    dialog.cmbTemplateCategory->setCurrentIndex(6);
    dialog.cmbTemplateCategoryChange();
    // Changing the category rebuilds the template buttons inside ButtonGroup1.
    const auto buttons = dialog.ButtonGroup1->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 9);
    for (QToolButton* b : buttons)
        EXPECT_TRUE(b->text().startsWith(" ")) << b->text().toStdString();
    EXPECT_EQ(buttons.front()->text(), " 16 x 16 Pixels");
}

TEST_F(NewImageTest, OkNeedsATitleASizeAndForLengthsADpi) {
    struct Case {
        const char* title;
        const char* width;
        const char* dpi;
        dialogs::SizeUnit unit;
        bool ok;
    };
    // The cases show a DPI of 0 allowed with pixels but not with inches, a negative DPI refused
    // even with pixels, and a title of blanks counted as empty.
    const Case cases[] = { { "New", "1280", "72", dialogs::SizeUnit::Pixels, true },
        { "  ", "1280", "72", dialogs::SizeUnit::Pixels, false },
        { "New", "0", "72", dialogs::SizeUnit::Pixels, false },
        { "New", "abc", "72", dialogs::SizeUnit::Pixels, false },
        { "New", "1280", "-1", dialogs::SizeUnit::Pixels, false },
        { "New", "1280", "0", dialogs::SizeUnit::Pixels, true },
        { "New", "5", "0", dialogs::SizeUnit::Inches, false },
        { "New", "5", "96", dialogs::SizeUnit::Inches, true } };
    for (const Case& c : cases) {
        // The DPI is reset to 72 before the unit changes, so the conversion never runs at the
        // previous case's DPI; the case's own DPI is set last.
        dialog.edDPI->setText("72");
        unit(c.unit);
        dialog.Edit1->setText(c.title);
        dialog.EdWidth->setText(c.width);
        dialog.EdHeight->setText("10");
        dialog.edDPI->setText(c.dpi);
        EXPECT_EQ(dialog.Button1->isEnabled(), c.ok) << c.title << "|" << c.width << "|" << c.dpi;
    }
    // Enter does nothing while OK is disabled.
    dialog.Edit1->clear();
    QTest::keyClick(dialog.EdWidth, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Tag, 0);

    // ComboBox1 index 2 enables the colour button, and index 1 (white) disables it again.
    dialog.ComboBox1->setCurrentIndex(2);
    EXPECT_TRUE(dialog.IEColorButton1->isEnabled());
    dialog.ComboBox1->setCurrentIndex(1);
    EXPECT_FALSE(dialog.IEColorButton1->isEnabled());
}

TEST_F(NewImageTest, SizesBeyondTheEngineLimitAreRefusedBeforeAllocating) {
    unit(dialogs::SizeUnit::Pixels);
    dialog.Edit1->setText("Huge");
    dialog.EdWidth->setText("100000");
    dialog.EdHeight->setText("100000");
    // The size passes the OK rule, so the limit is only checked on click: a message appears and
    // the dialog stays open.
    ASSERT_TRUE(dialog.Button1->isEnabled());
    dialog.Button1->click();
    EXPECT_EQ(dialog.Tag, 0);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(presenter.texts().size(), 1);
    EXPECT_TRUE(presenter.texts()[0].startsWith("The image is too large"));
}

TEST(NewImageCommand, FileNewGoesThroughTheDialog) {
    QTemporaryDir dir;
    test::ScriptedPresenter presenter;
    app::setMessagePresenter(&presenter);
    app::CommandLineHandled = false;
    {
        app::TRovazEvaderurMainForm form(QString(), test::foldersUnder(dir.path()));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Queues a zero-delay action that runs inside the modal loop opened by the triggered
        // action. It does nothing if the active modal widget is not a TFormNewImage.
        const auto answer = [](std::function<void(TFormNewImage&)> act) {
            QTimer::singleShot(0, [act] {
                if (auto* d = dynamic_cast<TFormNewImage*>(QApplication::activeModalWidget()))
                    act(*d);
            });
        };
        // Cancelling leaves no tab open.
        answer([](TFormNewImage& d) { d.Button2->click(); });
        form.action("ActionNew")->trigger();
        EXPECT_EQ(form.editorTabs().tabCount(), 0);

        answer([](TFormNewImage& d) {
            d.Edit1->setText("Banner");
            d.cmbTemplateCategory->setCurrentIndex(5);
            d.cmbTemplateCategoryChange();
            d.ButtonGroup1ButtonClicked(6); // "Banner" 468 x 60
            d.ComboBox1->setCurrentIndex(0); // transparent
            // Enter in the title field accepts the dialog just as OK does.
            QTest::keyClick(d.Edit1, Qt::Key_Return);
        });
        form.action("ActionNew")->trigger();
        ASSERT_EQ(form.editorTabs().tabCount(), 1);
        const ie::Document& doc = form.editorTabs().ActiveImageEnView()->document();
        EXPECT_EQ(doc.layers().canvasWidth(), 468);
        EXPECT_EQ(doc.layers().canvasHeight(), 60);
        const auto& bg = static_cast<const ie::ImageLayer&>(doc.layers().layer(0)).bitmap;
        // The transparent background choice gives the background bitmap an alpha channel.
        EXPECT_TRUE(bg.hasAlpha());
        // The start screen's Create goes through the same dialog, which kept the size.
        answer([](TFormNewImage& d) {
            // The width of 468 is kept from the previous run, while the title goes back to "New".
            EXPECT_EQ(d.EdWidth->text(), "468");
            EXPECT_EQ(d.Edit1->text(), "New");
            d.Button2->click();
        });
        form.action("ActionNew")->trigger();
    }
    // The inner scope has closed, so the form is destroyed before the presenter is cleared.
    app::setMessagePresenter(nullptr);
}

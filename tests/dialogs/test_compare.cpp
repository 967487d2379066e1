// Compare Images: an image with itself is 100 % similar, a changed copy less, and each showing
// starts without the images of the one before.
#include "AuxiliaryFixture.h"

#include "dialogs/ui/CompareDialog.h"
#include "io/ImageIO.h"
#include "support/TestImages.h"

#include <QTabWidget>

using vst::dialogs::TFormCompare;

namespace {

// Fixture holding photo.png and changed.png, a copy of it with a dark block.
class Compare : public aux::AuxiliaryTest {
protected:
    void SetUp() override {
        AuxiliaryTest::SetUp();
        ie::Bitmap photo = vst::test::photoLike(64, 48);
        ie::io::saveImage(path("photo.png").toStdString(), photo);
        // Zeroes the first 32 × 3 bytes of each of the top 24 of 48 rows to make changed.png.
        for (int y = 0; y < 24; ++y)
            std::fill_n(photo.mutableScanline(y), 32 * 3, std::uint8_t(0));
        ie::io::saveImage(path("changed.png").toStdString(), photo);
    }
    /// Shows the dialog and loads `file` as image 2.
    void compareWith(const QString& file, const std::function<void(TFormCompare&)>& check) {
        drive = [&](QDialog& d) {
            auto& dialog = dynamic_cast<TFormCompare&>(d);
            // Replacing chooseImageFile makes the load button take `file` without asking the user.
            dialog.chooseImageFile = [&] { return file; };
            dialog.btnLoadClick(1);
            check(dialog);
        };
        aux().ActionCompareImagesExecute();
    }
};

TEST_F(Compare, AnImageWithItselfAndWithAChangedCopy) {
    form->WMDropFiles({ path("photo.png") });
    compareWith(path("photo.png"), [&](TFormCompare& dialog) {
        // An image compared with itself scores exactly 1, shown as 100.0% on the third tab. Tab
        // captions are padded with two spaces on each side.
        EXPECT_DOUBLE_EQ(dialog.similarity(), 1.0);
        EXPECT_EQ(dialog.pages->tabText(0), "  photo.png  ");
        EXPECT_EQ(dialog.pages->tabText(1), "  photo.png  ");
        EXPECT_EQ(dialog.pages->tabText(2), "  Similarity: 100.0%  ");
    });
    compareWith(path("changed.png"), [&](TFormCompare& dialog) {
        // With a block zeroed, the score must fall between 0.5 and 0.95.
        EXPECT_LT(dialog.similarity(), 0.95);
        EXPECT_GT(dialog.similarity(), 0.5);
        EXPECT_FALSE(dialog.document(2).layers().isEmpty());
    });
}

TEST_F(Compare, EachShowingStartsWithoutTheEarlierImages) {
    compareWith(path("photo.png"), [&](TFormCompare& dialog) {
        EXPECT_FALSE(dialog.loaded(0)); // no tab open: image 1 is empty
        EXPECT_TRUE(dialog.loaded(1));
        // With only one image loaded, the third tab reads Differences instead of a percentage.
        EXPECT_EQ(dialog.pages->tabText(2), "  Differences  ");
    });
    drive = [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormCompare&>(d);
        // A new showing starts with image 2 empty, even though the previous one loaded it.
        EXPECT_FALSE(dialog.loaded(1));
        dialog.chooseImageFile = [&] { return path("changed.png"); };
        dialog.btnLoadClick(0);
        EXPECT_EQ(dialog.similarity(), 0.0); // nothing to compare with yet
    };
    aux().ActionCompareImagesExecute();
}

} // namespace

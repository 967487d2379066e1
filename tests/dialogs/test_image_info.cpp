// Image information: the General facts, EXIF and IPTC read and edited as Unicode, refused values
// kept with the reason, and edits that reach the file through saving and read back with exiv2.
#include "AuxiliaryFixture.h"

#include "dialogs/ImageInfoRows.h"
#include "dialogs/ui/ImageInfoDialog.h"
#include "io/ExifFields.h"
#include "io/ImageIO.h"
#include "io/IptcFields.h"
#include "io/JpegQuality.h"
#include "support/TestImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <exiv2/exiv2.hpp>

using vst::dialogs::TFormImageInfo;

namespace {

// Finds a label's index in the `exifFields` table, which the tests use as the row of the EXIF
// grid. Returns -1 when the label isn't there.
int rowOf(const char* label) {
    const auto& fields = ie::io::exifFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (std::string(fields[i].label) == label) return int(i);
    return -1;
}

// Returns an empty string for a row without a value item, so a missing value compares equal to "".
QString cellText(const QTableWidget* grid, int row) {
    return grid->item(row, 1) ? grid->item(row, 1)->text() : QString();
}

/// A JPEG with a few EXIF tags as cameras write them.
void writeShot(const std::string& file, int quality = 90) {
    // Saves a 64 x 48 JPEG at the given quality, then reopens it with exiv2 to add the tags. The
    // rationals are chosen to show as "2.8" and "1/6400 sec" in the grid.
    ie::io::FormatParams params;
    params.jpegQuality = quality;
    ie::io::saveImage(file, vst::test::photoLike(64, 48), params);
    auto image = Exiv2::ImageFactory::open(file);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Vistrelune";
    exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(156, 1000000);
    // Writes the tags back into the same file, so the dialog later reads them from disk.
    image->writeMetadata();
}

// Returns the reopened exiv2 image with its metadata already read, ready for `exifData()` or
// `iptcData()`.
auto reread(const std::string& file) {
    auto image = Exiv2::ImageFactory::open(file);
    image->readMetadata();
    return image;
}

TEST(ImageInfoText, FileSizesAndExposureTimes) {
    // 500 bytes / 1024 = 0.488, shown as 0.49 KB. Exactly 1048576 bytes still reads "1024 KB", and
    // one byte more switches to MB.
    const std::pair<qint64, const char*> sizes[] = { { 500, "0.49 KB" }, { 1536, "1.5 KB" },
        { 1048576, "1024 KB" }, { 1048577, "1 MB" }, { 0, "0 KB" } };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(vst::dialogs::fileSizeText(bytes), text) << bytes;
    // 156/1000000 is shown the same as 1/6400, and 4/1000 the same as 1/250. 0/1 and 3/7 stay as
    // written, while 5/2 and 30/1 are shown as seconds.
    const std::tuple<std::uint32_t, std::uint32_t, const char*> times[]
        = { { 1, 6400, "1/6400 sec" }, { 156, 1000000, "1/6400 sec" }, { 1, 250, "1/250 sec" },
              { 4, 1000, "1/250 sec" }, { 0, 1, "0/1 sec" }, { 3, 7, "3/7 sec" },
              { 5, 2, "2.5 sec" }, { 30, 1, "30 sec" } };
    for (const auto& [n, d, text] : times)
        EXPECT_EQ(ie::io::exposureTimeText(n, d), text) << n << "/" << d;
}

TEST(ImageInfoText, JpegQualityIsEstimatedFromTheTables) {
    const std::string dir = vst::test::scratchDir("jpeg-quality");
    for (int quality : { 30, 75, 90, 100 }) {
        const std::string file = dir + "/q.jpg";
        ie::io::FormatParams params;
        params.jpegQuality = quality;
        // Saves at each quality and expects the estimate read back from the file's tables to be
        // within 1 of it. A file that doesn't exist gives an empty result.
        ie::io::saveImage(file, vst::test::photoLike(32, 32), params);
        const auto estimate = ie::io::estimateJpegQuality(file);
        ASSERT_TRUE(estimate) << quality;
        EXPECT_NEAR(*estimate, quality, 1) << quality;
    }
    EXPECT_FALSE(ie::io::estimateJpegQuality(dir + "/none.jpg"));
}

class ImageInfo : public aux::AuxiliaryTest {
protected:
    /// Opens `file` and shows the dialog, running `step` on it while it is up.
    void showInfo(const QString& file, const std::function<void(TFormImageInfo&)>& step) {
        // Opens the file by dropping it; the ASSERT leaves the helper early if no document became
        // active.
        form->WMDropFiles({ file });
        ASSERT_NE(active(), nullptr);
        // `step` runs only inside `ActionGeneralEXIFIPTCInfoExecute`, while the dialog is up, and
        // exactly one dialog must have been shown by then.
        drive = [&](QDialog& d) { step(dynamic_cast<TFormImageInfo&>(d)); };
        aux().ActionGeneralEXIFIPTCInfoExecute();
        ASSERT_EQ(shownDialogs, 1);
    }
};

TEST_F(ImageInfo, AJpegShowsItsFactsExifAndQuality) {
    writeShot(path("shot.jpg").toStdString(), 75);
    showInfo(path("shot.jpg"), [&](TFormImageInfo& info) {
        // The unique colour count is filled in later, so it is waited for before the General grid
        // is read.
        EXPECT_TRUE(aux::waitUntil([&] { return info.uniqueColorsReady(); }));
        const QTableWidget* general = info.StringGridGeneral;
        // A JPEG has 12 General rows; the last is the estimated quality, which here matches the 75
        // it was saved with.
        ASSERT_EQ(general->rowCount(), 12);
        EXPECT_EQ(general->item(0, 1)->text(), "shot.jpg");
        EXPECT_EQ(general->item(8, 1)->text(), "64 x 48 pixels");
        // The count is read back through the current locale before it is compared.
        EXPECT_GT(QLocale().toLongLong(cellText(general, vst::dialogs::kUniqueColorsRow)), 100);
        EXPECT_EQ(general->item(11, 0)->text(), "Estimated Quality:");
        EXPECT_EQ(general->item(11, 1)->text(), "75%");
        EXPECT_TRUE(info.chEXIF->isChecked());
        EXPECT_TRUE(info.StringGridEXIF->isEnabled());
        EXPECT_EQ(cellText(info.StringGridEXIF, rowOf("Make")), "Vistrelune");
        EXPECT_EQ(cellText(info.StringGridEXIF, rowOf("Exposure Time")), "1/6400 sec");
        EXPECT_EQ(cellText(info.StringGridEXIF, rowOf("F-Number")), "2.8");
    });
}

TEST_F(ImageInfo, APngWithoutExifShowsNoneAndNoQuality) {
    ie::io::saveImage(path("plain.png").toStdString(), vst::test::photoLike(20, 10));
    showInfo(path("plain.png"), [&](TFormImageInfo& info) {
        EXPECT_FALSE(info.chEXIF->isChecked());
        EXPECT_FALSE(info.StringGridEXIF->isEnabled());
        EXPECT_EQ(cellText(info.StringGridEXIF, rowOf("Make")), "");
        // Without a JPEG quality estimate there is no quality row, so the General grid has 11 rows
        // instead of 12.
        EXPECT_EQ(info.StringGridGeneral->rowCount(), 11);
    });
}

TEST_F(ImageInfo, ExifEditsAreKeptAsUnicodeAndReachTheSavedFile) {
    const QString title = QString::fromUtf8("Straße in 東京");
    writeShot(path("shot.jpg").toStdString());
    showInfo(path("shot.jpg"), [&](TFormImageInfo& info) {
        QTableWidget* grid = info.StringGridEXIF;
        // Three edits are acceptable (Unicode text, Unicode author, a whole resolution). Three are
        // refused: a word for a number, a fraction for a whole number, and a date in the wrong
        // form.
        grid->item(rowOf("Image Description"), 1)->setText(title);
        grid->item(rowOf("XP Author"), 1)->setText(QString::fromUtf8("Zoë Ø"));
        grid->item(rowOf("X Resolution"), 1)->setText("300");
        grid->item(rowOf("F-Number"), 1)->setText("wide open");
        grid->item(rowOf("Orientation"), 1)->setText("72.5");
        grid->item(rowOf("Date/Time"), 1)->setText("yesterday");
        // Applying must revert each refused cell to what the file held: F-Number to 2.8, and
        // Orientation and Date/Time to empty, since the shot has neither. All the reasons arrive
        // in a single message.
        info.Button1->click();
        // The refused cells keep their old values, and the user is told why.
        EXPECT_EQ(cellText(grid, rowOf("F-Number")), "2.8");
        EXPECT_EQ(cellText(grid, rowOf("Orientation")), "");
        EXPECT_EQ(cellText(grid, rowOf("Date/Time")), "");
        ASSERT_EQ(presenter.shown.size(), 1u);
        const QString why = presenter.shown[0].text;
        EXPECT_TRUE(why.contains("F-Number: The value is not a number.")) << why.toStdString();
        EXPECT_TRUE(why.contains("Orientation: The value is not a whole number."));
        EXPECT_TRUE(why.contains("Date/Time: A date is written as YYYY:MM:DD HH:MM:SS."));
        EXPECT_EQ(cellText(grid, rowOf("Image Description")), title);
        EXPECT_FALSE(info.Button1->isEnabled()); // the acknowledgement runs
    });
    // The accepted edits mark the document modified.
    EXPECT_TRUE(active()->document().isModified());
    const std::string saved = path("saved.jpg").toStdString();
    // A fresh bitmap is saved with the document's metadata, so the checks prove that the edits
    // live in the metadata and not in the file `writeShot` wrote.
    ie::io::saveImage(saved, vst::test::photoLike(64, 48), {}, active()->document().metadata);
    auto image = reread(saved);
    const Exiv2::ExifData& exif = image->exifData();
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.ImageDescription"))->toString(),
        title.toStdString());
    // 300 becomes the rational 300/1. F-Number is still 28/10 because its edit was refused.
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"))->toRational(0),
        Exiv2::Rational(300, 1));
    EXPECT_EQ(
        exif.findKey(Exiv2::ExifKey("Exif.Photo.FNumber"))->toRational(0), Exiv2::Rational(28, 10));
    EXPECT_EQ(
        ie::io::readExifFields(active()->document().metadata)[std::size_t(rowOf("XP Author"))],
        "Zoë Ø");
}

TEST_F(ImageInfo, UntickingTheBoxRemovesTheExif) {
    writeShot(path("shot.jpg").toStdString());
    showInfo(path("shot.jpg"), [&](TFormImageInfo& info) {
        // Unticking the box and applying drops all EXIF from the document's metadata, not just the
        // grid values.
        info.chEXIF->setChecked(false);
        info.Button1->click();
    });
    EXPECT_FALSE(ie::io::hasExifData(active()->document().metadata));
}

TEST_F(ImageInfo, IptcFieldsAreWrittenAsUtf8AndTheRawViewIsReadOnly) {
    const QString caption = QString::fromUtf8("Grüße aus 東京");
    writeShot(path("shot.jpg").toStdString());
    showInfo(path("shot.jpg"), [&](TFormImageInfo& info) {
        EXPECT_TRUE(info.btnSaveChanges->isEnabled());
        QTableWidget* grid = info.StringGridIPTC;
        const auto& fields = ie::io::iptcFields();
        // The fields are found by name, and row i of the grid is taken to be `iptcFields()[i]`.
        for (int i = 0; i < int(fields.size()); ++i) {
            if (std::string(fields[std::size_t(i)].name) == "Caption")
                grid->item(i, 1)->setText(caption);
            if (std::string(fields[std::size_t(i)].name) == "Keywords")
                grid->item(i, 1)->setText("sea; sky");
            if (std::string(fields[std::size_t(i)].name) == "Country Code")
                grid->item(i, 1)->setText("too long");
        }
        // Saving accepts the caption and keywords, and reports the over-long country code in one
        // message.
        info.btnSaveChanges->click();
        ASSERT_EQ(presenter.shown.size(), 1u);
        EXPECT_TRUE(presenter.shown[0].text.contains("Country Code"));
        // Switches to the raw view, calling its change handler explicitly. The view lists records
        // as "(record, dataset)" and turns saving off.
        info.cmbIPTC->setCurrentIndex(1);
        info.cmbIPTCChange();
        EXPECT_FALSE(info.btnSaveChanges->isEnabled());
        QStringList rows;
        for (int i = 0; i < grid->rowCount(); ++i)
            rows << grid->item(i, 0)->text() + "=" + cellText(grid, i);
        EXPECT_TRUE(rows.contains("(2, 120)=" + caption)) << rows.join('|').toStdString();
        // "sea; sky" is split into two separate keyword records, both under dataset 25.
        EXPECT_TRUE(rows.contains("(2, 25)=sea"));
        EXPECT_TRUE(rows.contains("(2, 25)=sky"));
    });
    const std::string saved = path("saved.jpg").toStdString();
    ie::io::saveImage(saved, vst::test::photoLike(64, 48), {}, active()->document().metadata);
    auto image = reread(saved);
    const Exiv2::IptcData& iptc = image->iptcData();
    EXPECT_EQ(iptc.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"))->toString(),
        caption.toStdString());
    // The envelope's character-set record is written alongside the UTF-8 caption, so readers know
    // how to decode it.
    EXPECT_EQ(iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"))->toString(), "\x1b%G");
}

} // namespace

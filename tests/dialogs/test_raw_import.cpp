// The RAW import dialog: its options reach the decoder and the opener, "Apply to all" skips the
// dialog for the rest of a batch only, cancelling opens nothing, and a file that fails clears
// the shown facts.
#include "AuxiliaryFixture.h"
#include "RawFixture.h"

#include "dialogs/ui/RAWImportDialog.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "support/TestImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

using vst::dialogs::TFormRAWImport;

namespace {

const ie::Bitmap& pixels(const ie::Document& doc) {
    // The background layer is taken to be an image layer without a check.
    return static_cast<const ie::ImageLayer&>(doc.layers().background()).bitmap;
}

// A reference decode through `loadImage` with the given parameters, bypassing the dialog; the
// opened file is compared against it.
ie::Bitmap decoded(const QString& file, const ie::io::RawParams& raw) {
    ie::io::LoadOptions options;
    options.raw = raw;
    return ie::io::loadImage(file.toStdString(), options).bitmap;
}

class RawImport : public aux::AuxiliaryTest {
protected:
    void SetUp() override {
        AuxiliaryTest::SetUp();
        // Three identical DNG files, so that a drop of several makes a batch.
        for (const char* name : { "a.dng", "b.dng", "c.dng" })
            vst::test::writeLinearDng(path(name).toStdString());
    }
    TFormRAWImport& dialog() { return aux().rawImport(); }
    /// What showing the dialog does, then waits for its preview.
    void showAndWait(TFormRAWImport& raw) {
        // Runs the dialog's show handler directly and waits until the preview has finished
        // loading.
        raw.FormShow();
        ASSERT_TRUE(aux::waitUntil([&] { return raw.previewIdle(); }));
    }
};

TEST_F(RawImport, OptionsChosenInTheDialogDecodeThePreviewAndTheOpenedFile) {
    ie::io::RawParams chosen;
    // Runs while the import dialog is up during the drop: it checks the file's facts, then changes
    // the options and reloads the preview.
    drive = [&](QDialog& d) {
        auto& raw = dynamic_cast<TFormRAWImport&>(d);
        showAndWait(raw);
        EXPECT_EQ(raw.edPath->text(), path("a.dng"));
        EXPECT_EQ(raw.edtCamera->text(), "Vistrelune Test Camera");
        EXPECT_EQ(raw.edtDimensions->text(), "96 x 64");
        EXPECT_FALSE(raw.edtDate->text().isEmpty());
        EXPECT_EQ(raw.edtFocalLength->text(), "35 mm");
        const ie::Bitmap cameraWB = pixels(raw.preview());
        // White balance off: the camera's neutral no longer applies.
        raw.chkUseCameraWB->setChecked(false);
        raw.chkUseAutoWB->setChecked(false);
        // A gamma slider at 50 yields a gamma of 2.0 in `rawParams()`, as checked below.
        raw.trkGamma->setValue(50);
        raw.LoadPreview();
        ASSERT_TRUE(aux::waitUntil([&] { return raw.previewIdle(); }));
        // With white balance off, the preview differs from the camera-balanced one by more than 10
        // in some channel.
        EXPECT_GT(vst::test::maxRgbaDiff(cameraWB, pixels(raw.preview())), 10);
        chosen = raw.rawParams();
        raw.btnOpen->click();
    };
    form->WMDropFiles({ path("a.dng") });
    ASSERT_EQ(shownDialogs, 1);
    ASSERT_NE(active(), nullptr);
    EXPECT_FALSE(chosen.cameraWB);
    EXPECT_FALSE(chosen.autoWB);
    EXPECT_DOUBLE_EQ(chosen.gamma, 2.0);
    EXPECT_EQ(chosen.size, ie::io::RawSize::Full);
    const ie::Bitmap& opened = pixels(active()->document());
    // The opened picture must match a decode with the chosen options exactly, and differ from a
    // default decode.
    EXPECT_EQ(vst::test::maxRgbaDiff(opened, decoded(path("a.dng"), chosen)), 0);
    EXPECT_GT(vst::test::maxRgbaDiff(opened, decoded(path("a.dng"), {})), 10);
}

TEST_F(RawImport, ApplyToAllSkipsTheDialogForTheRestOfTheBatchOnly) {
    drive = [&](QDialog& d) {
        auto& raw = dynamic_cast<TFormRAWImport&>(d);
        raw.FormShow();
        raw.chApplyToAll->setChecked(true);
        raw.btnOpen->click();
    };
    // Ticking "Apply to all" on the first file opens the second without asking, so both open after
    // one dialog.
    form->WMDropFiles({ path("a.dng"), path("b.dng") });
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_EQ(form->editorTabs().tabCount(), 2);
    // The next batch asks again.
    form->WMDropFiles({ path("c.dng") });
    EXPECT_EQ(shownDialogs, 2);
    EXPECT_EQ(form->editorTabs().tabCount(), 3);
}

TEST_F(RawImport, CancelOpensNothingAndATickedBoxKeepsTheCancelForTheBatch) {
    drive = [&](QDialog& d) {
        auto& raw = dynamic_cast<TFormRAWImport&>(d);
        raw.FormShow();
        raw.chApplyToAll->setChecked(true);
        raw.btnCancel->click();
    };
    // The ticked box carries the cancel to b.dng as well: nothing opens, and there is neither a
    // second dialog nor a message.
    form->WMDropFiles({ path("a.dng"), path("b.dng") });
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_EQ(form->editorTabs().tabCount(), 0);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(RawImport, AFileThatFailsClearsTheFactsOfTheFileBefore) {
    TFormRAWImport& raw = dialog();
    raw.fFilename = path("a.dng");
    showAndWait(raw);
    ASSERT_FALSE(raw.edtCamera->text().isEmpty());
    // 27 bytes starting with a little-endian TIFF signature. The explicit length keeps the bytes
    // after the embedded NUL.
    vst::test::writeFile(
        path("broken.dng").toStdString(), std::string("II*\0 this is no camera file", 27));
    raw.fFilename = path("broken.dng");
    // Loading the broken file must clear the camera facts and the preview layers left by a.dng,
    // and report one message.
    raw.LoadPreview();
    ASSERT_TRUE(aux::waitUntil([&] { return raw.previewIdle(); }));
    EXPECT_TRUE(raw.edtCamera->text().isEmpty());
    EXPECT_TRUE(raw.edtFocalLength->text().isEmpty());
    EXPECT_TRUE(raw.preview().layers().isEmpty());
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "This image could not be loaded.");
}

TEST_F(RawImport, ControlsFollowTheDecoderAndDefaultsComeBack) {
    TFormRAWImport& raw = dialog();
    // With no file set, the show handler loads nothing but fills in the default slider values.
    raw.FormShow(); // no file: nothing loads
    EXPECT_EQ(raw.trkGamma->value(), 45);
    EXPECT_EQ(raw.trkGammaSlope->value(), 45);
    EXPECT_EQ(raw.trkBright->value(), 10);
    EXPECT_TRUE(raw.chkAutoBright->isEnabled());
    raw.cmbEngine->setCurrentIndex(1); // the system codec honours none of the colour options
    for (QWidget* w : std::initializer_list<QWidget*> { raw.trkGamma, raw.chkFourColorRGB,
             raw.chkQuickInterpolate, raw.chkUseCameraWB, raw.chkUseAutoWB, raw.chkAutoAdjustColors,
             raw.cmbColorSpace, raw.chkAutoBright })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The third engine turns the colour options back on, but auto-brightness stays disabled.
    raw.cmbEngine->setCurrentIndex(2);
    EXPECT_TRUE(raw.trkGamma->isEnabled());
    EXPECT_FALSE(raw.chkAutoBright->isEnabled());
    raw.trkBright->setValue(3);
    raw.cmbColorSpace->setCurrentIndex(4);
    raw.cmbHighlight->setCurrentIndex(5);
    // Defaults restores every control to a default-constructed `RawImportControls`, including the
    // changed brightness, colour space and highlight.
    raw.btnDefaults->click();
    EXPECT_EQ(raw.controls(), vst::dialogs::RawImportControls {});
}

TEST_F(RawImport, ABurstOfChangesReloadsThePreviewOnce) {
    TFormRAWImport& raw = dialog();
    raw.fFilename = path("a.dng");
    showAndWait(raw);
    const int loads = raw.previewLoads();
    // Three quick gamma changes start no load at once. The load is delayed and made once after the
    // burst.
    for (int v : { 30, 35, 40 })
        raw.trkGamma->setValue(v);
    EXPECT_EQ(raw.previewLoads(), loads);
    ASSERT_TRUE(aux::waitUntil([&] { return raw.previewLoads() > loads && raw.previewIdle(); }));
    // A predicate that never holds makes this wait out its whole timeout, leaving room for any
    // further reload before the count is checked.
    aux::waitUntil([] { return false; }, 700);
    EXPECT_EQ(raw.previewLoads(), loads + 1);
}

} // namespace

// Camera files decode from memory (a download, a device) as from their file; a small read of a
// file that holds no preview still decodes the sensor data.
TEST_F(RawImport, CameraBytesInMemoryDecodeAsTheFileDoes) {
    const std::string file = path("a.dng").toStdString();
    // The whole file is read into memory and decoded under its name. Format and pixels must match
    // the decode from the file.
    const std::vector<std::uint8_t> bytes = ie::io::readWholeFile(file);
    const ie::Bitmap fromFile = decoded(path("a.dng"), {});
    const ie::io::LoadedImage fromMemory = ie::io::loadImage(ie::MemorySource(bytes, "a.dng"));
    EXPECT_EQ(fromMemory.formatName, "Camera RAW");
    EXPECT_TRUE(fromMemory.bitmap.samePixels(fromFile));
    ie::io::LoadOptions small;
    // A small read of a file that has no preview still decodes the sensor, so the pixels match the
    // full decode.
    small.minLongSide = 10;
    EXPECT_TRUE(ie::io::loadImage(file, small).bitmap.samePixels(fromFile));
}

// A small read takes the camera's preview at the smallest JPEG scale that still reaches the size
// asked for, turned by the file's orientation; a read larger than the preview decodes the sensor.
TEST_F(RawImport, ASmallReadTakesTheCamerasPreviewTurnedUpright) {
    const ie::Bitmap shown = vst::test::photoLike(320, 200);
    const std::vector<std::uint8_t> jpeg = ie::io::encodeImage(".jpg", shown);
    const std::string file = path("turned.dng").toStdString();
    // Embeds a 320 x 200 JPEG preview with orientation 6, which swaps width and height in the
    // upright sizes below.
    vst::test::writeDngWithPreview(file, jpeg, 320, 200, 6);
    const std::vector<std::uint8_t> bytes = ie::io::readWholeFile(file);
    struct Case {
        int minLongSide;
        int width, height; // upright
    };
    // Long side 40 uses scale 1/8 (40 x 25, upright 25 x 40). For 90, 1/8 and 1/4 fall short, so
    // 1/2 gives 160 x 100. For 200, 1/2 falls short, so full size gives 320 x 200.
    for (const Case c : { Case { 40, 25, 40 }, Case { 90, 100, 160 }, Case { 200, 200, 320 } }) {
        ie::io::LoadOptions options;
        options.minLongSide = c.minLongSide;
        ie::Bitmap expected
            = ie::io::loadImage(ie::MemorySource(jpeg, "preview.jpg"), options).bitmap;
        ie::io::turnUpright(expected, 6);
        for (const bool inMemory : { false, true }) {
            const ie::io::LoadedImage got = inMemory
                ? ie::io::loadImage(ie::MemorySource(bytes, "turned.dng"), options)
                : ie::io::loadImage(file, options);
            EXPECT_EQ(got.formatName, "Camera RAW");
            EXPECT_EQ(got.bitmap.width(), c.width) << c.minLongSide;
            EXPECT_EQ(got.bitmap.height(), c.height) << c.minLongSide;
            EXPECT_TRUE(got.bitmap.samePixels(expected)) << c.minLongSide << " " << inMemory;
        }
    }
    ie::io::LoadOptions large;
    // 400 is larger than the preview's long side of 320, so the sensor data is decoded instead of
    // the preview.
    large.minLongSide = 400;
    const ie::Bitmap sensor = ie::io::loadImage(file, large).bitmap;
    EXPECT_EQ(std::max(sensor.width(), sensor.height()), 96);
}

// The Colors and Filters commands on the main window: each applies its dialog's effect to the
// layer with one undo step of its caption, the rasterize question, the three layer flows and the
// direct operations.
#include "AdjustFixtures.h"
#include "AdjustTestSupport.h"

#include "adjust/AdjustActions.h"
#include "adjust/ui/BlackWhiteDialog.h"
#include "adjust/ui/ChannelsDialog.h"
#include "adjust/ui/HistogramDialog.h"
#include "effects/OtherEffects.h"
#include "layers/ShapeLayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace vst::adjust;
using adjust_ui::AdjustTest;
using vst::test::maxRgbaDiff;

namespace {

// The effect a test gives back for a command: its first page with a value off the default
// where one makes a visible change.
ie::ImageEffect answerFor(const AdjustAction& a) {
    // Starts from the command's first page. For the catalogue op it sets the group to the action's
    // own, or to 3 when the action's group is zero, then fills that group's inner defaults.
    ie::ImageEffect e(a.pages.at(0));
    if (e.op() == ie::EffectOp::OtherEffects) {
        e.setParam("group", a.group ? a.group : 3);
        ie::other_effects::setInnerDefaults(e);
    }
    // Only a first parameter of Real kind is moved, to half its maximum (a max of 100 gives 50);
    // the catalogue op is excluded so its group and inner defaults stay as set above.
    const auto params = ie::effectParams(int(e.op()));
    if (!params.empty() && e.op() != ie::EffectOp::OtherEffects
        && params[0].kind == ie::ParamKind::Real)
        e.setParam(params[0].id, params[0].max / 2);
    return e;
}

} // namespace

// Direct actions are skipped because they open no dialog. Each round undoes its own step, so every
// round starts from the same pixels and the final check can expect no undo step left.
TEST_F(AdjustTest, EveryDialogCommandAppliesItsEffectWithOneUndoStep) {
    for (const AdjustAction& a : adjustActions()) {
        if (a.flow == AdjustFlow::Direct) continue;
        SCOPED_TRACE(a.name);
        // Copied before the trigger so it stays the untouched reference for both the expected
        // result and the check after undo.
        const ie::Bitmap before = bitmapOf(0);
        const int steps = doc().undoStack().undoCount();
        answer = answerFor(a);
        trigger(a.name);
        ASSERT_FALSE(shownRequests.empty());
        EXPECT_EQ(shownRequests.back().pages, a.pages);
        EXPECT_EQ(shownRequests.back().group, a.group);
        // The catalogue's pages go without Reset; the others reset every page to defaults.
        EXPECT_EQ(shownRequests.back().params,
            a.resetButton ? kVariantPreviewsParams
                          : PreviewsParams(PreviewsParam::prppDefaultLockPreview));
        // The expected picture applies the very effect the recorder returned to a copy of the
        // earlier pixels, so a difference of zero means the command applied exactly that effect
        // and nothing else.
        ie::Bitmap want = before;
        answer->Apply(want);
        EXPECT_EQ(maxRgbaDiff(bitmapOf(0), want), 0);
        EXPECT_EQ(doc().undoStack().undoCount(), steps + 1);
        EXPECT_EQ(lastUndoCaption(), undoCaption(a, *answer));
        doc().undo();
        EXPECT_EQ(maxRgbaDiff(bitmapOf(0), before), 0);
    }
    // Empty only when the undo count is back to zero, that is when every round's step was undone.
    EXPECT_EQ(lastUndoCaption(), QString());
}

TEST_F(AdjustTest, UndoCaptionsAreTheMenusWords) {
    const struct {
        const char* action;
        QString caption;
    } cases[] = {
        { "ActionAdjustBrightnessContrastExposure", "Brightness / Contrast / Exposure" },
        { "ActionAdjustLevels", "Adjust Levels" },
        { "ActionAllAdjustments", "Color Adjustments" },
        { "ActionFilterSharpen", "Sharpen" },
    };
    // Steps pile up across cases; that does not matter because lastUndoCaption reads only the
    // newest one.
    for (const auto& c : cases) {
        answer = answerFor(*findAdjustAction(c.action));
        trigger(c.action);
        EXPECT_EQ(lastUndoCaption(), c.caption) << c.action;
    }
}

TEST_F(AdjustTest, CancelChangesNothing) {
    // An empty answer is what the recorder returns for Cancel: the dialog is still shown once, but
    // neither an undo step nor the modified mark follows.
    answer.reset();
    trigger("ActionAdjustLevels");
    EXPECT_EQ(shownRequests.size(), 1u);
    EXPECT_EQ(doc().undoStack().undoCount(), 0);
    EXPECT_FALSE(doc().isModified());
}

TEST_F(AdjustTest, ChannelSwapsSayWhatTheMenuSaidAndTwiceGiveBack) {
    // A uniform fill gives every pixel the same known bytes; after RGB->BGR the first three bytes
    // read 0, 0, 255, and a second swap brings byte 0 back to 255.
    bitmapOf(0).fill({ 255, 0, 0, 255 });
    trigger("ActionRGB_BGR");
    EXPECT_EQ(lastUndoCaption(), "Swap Colors: RGB->BGR");
    const std::uint8_t* p = bitmapOf(0).scanline(0);
    EXPECT_EQ((std::array<int, 3> { p[0], p[1], p[2] }), (std::array<int, 3> { 0, 0, 255 }));
    trigger("ActionRGB_BGR");
    EXPECT_EQ(bitmapOf(0).scanline(0)[0], 255);
    trigger("ActionRGB_RBG");
    EXPECT_EQ(lastUndoCaption(), "Swap Colors: RGB->RBG");
    // Three triggers, three steps: each swap is its own undo step, even the one that restores the
    // pixels.
    EXPECT_EQ(doc().undoStack().undoCount(), 3);
}

// Direct commands never reach the previews recorder, so shownRequests stays empty; Negative is
// checked at one byte as 255 minus its old value, so 40 would become 215.
TEST_F(AdjustTest, NegativeAndRedEyesAreDirectSteps) {
    const ie::Bitmap before = bitmapOf(0);
    trigger("ActionNegative");
    EXPECT_EQ(lastUndoCaption(), "Negative");
    EXPECT_EQ(bitmapOf(0).scanline(2)[5], 255 - before.scanline(2)[5]);
    trigger("ActionRemoveRedEyes");
    EXPECT_EQ(lastUndoCaption(), "Remove Red Eyes");
    EXPECT_TRUE(shownRequests.empty());
}

TEST_F(AdjustTest, BlackAndWhiteTakesTheDialogsChoice) {
    // A choice with a threshold of 0 turns every pixel white, as the check below expects; the
    // later empty optional stands for Cancel, so the count stays at the one earlier step.
    controller().askBlackWhite = [] { return BlackWhiteChoice { false, false, 0 }; };
    trigger("ActionConvertBW");
    EXPECT_EQ(lastUndoCaption(), "Convert to Black and White");
    EXPECT_EQ(bitmapOf(0).scanline(3)[0], 255); // threshold 0: everything white
    controller().askBlackWhite = [] { return std::optional<BlackWhiteChoice>(); };
    trigger("ActionConvertBW");
    EXPECT_EQ(doc().undoStack().undoCount(), 1);
}

// The threshold text enables OK only as a whole number from 0 to 255; surrounding spaces are
// accepted, while empty text, letters, decimals and out-of-range values are not.
TEST(BlackWhiteDialog, OkOnlyWithAWholeThresholdInRangeOrAuto) {
    TfrmConvertBW dialog;
    const struct {
        const char* text;
        bool ok;
    } cases[] = { { "", false }, { "abc", false }, { "300", false }, { "-1", false },
        { "12.5", false }, { "0", true }, { " 255 ", true } };
    for (const auto& c : cases) {
        dialog.edtThreshold->setText(c.text);
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.ok) << c.text;
    }
    // Invalid text is left in the box to show that Auto alone enables OK and disables the edit;
    // choosing Ordered afterwards disables the whole threshold group.
    dialog.edtThreshold->setText("abc");
    dialog.btnAuto->setChecked(true);
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    EXPECT_FALSE(dialog.edtThreshold->isEnabled());
    EXPECT_TRUE(dialog.choice()->autoThreshold);
    dialog.btnAuto->setChecked(false);
    dialog.rbOrdered->setChecked(true);
    EXPECT_FALSE(dialog.grpThreshold->isEnabled());
    EXPECT_TRUE(dialog.choice()->ordered);
}

// Replaces the photo's layer stack with the two-layer document's stack, so tests have three
// layers, the last of them a shape layer.
class LayeredAdjustTest : public AdjustTest {
protected:
    void SetUp() override {
        AdjustTest::SetUp();
        auto layered = adjust_test::twoLayerDocument(true); // photo, image at (4, 4), shape
        doc().layers() = layered->layers();
        doc().syncSelectionToCanvas();
    }
};

// With current layer 1 and the shape layer also selected, the command asks to rasterize first.
// Cancel leaves the shape vector and shows no dialog; Yes rasterizes as its own undo step before
// the adjustment's step and keeps layer 1 current.
TEST_F(LayeredAdjustTest, TheRasterizeQuestionDecidesAndKeepsTheCurrentLayer) {
    doc().layers().setCurrentIndex(1);
    doc().layers().layer(2).selected = true;
    doc().layers().layer(1).selected = true;
    answer = answerFor(*findAdjustAction("ActionAdjustLevels"));
    // Scripted replies are used in order, one per question the presenter is asked.
    presenter.answers = { vst::app::mrCancel };
    trigger("ActionAdjustLevels");
    EXPECT_EQ(presenter.shown.back().text,
        "Non-image layers must be rasterized before to process this operation. Rasterize and "
        "continue?");
    EXPECT_TRUE(doc().layers().layer(2).isVector());
    EXPECT_TRUE(shownRequests.empty());

    presenter.answers = { vst::app::mrYes };
    trigger("ActionAdjustLevels");
    EXPECT_FALSE(doc().layers().layer(2).isVector());
    EXPECT_EQ(doc().layers().currentIndex(), 1);
    ASSERT_EQ(doc().undoStack().undoCount(), 2);
    EXPECT_EQ(doc().undoStack().undoCaption(0), "Rasterize layers");
    EXPECT_EQ(doc().undoStack().undoCaption(1), "Adjust Levels");
}

// With two image layers selected, the dialog runs once on the merged canvas picture (24 wide,
// wider than either layer), and the chosen effect is applied to each layer's own bitmap within one
// undo step.
TEST_F(LayeredAdjustTest, SeveralSelectedLayersShareOneDialogOnTheirMergedPicture) {
    doc().layers().layer(0).selected = true;
    doc().layers().layer(1).selected = true;
    const ie::Bitmap before0 = bitmapOf(0), before1 = bitmapOf(1);
    answer = answerFor(*findAdjustAction("ActionAdjustBrightnessContrastExposure"));
    trigger("ActionAdjustBrightnessContrastExposure");
    ASSERT_EQ(shownPictures.size(), 1u);
    EXPECT_EQ(shownPictures[0].width(), 24); // the canvas, not one layer
    ie::Bitmap want0 = before0, want1 = before1;
    answer->Apply(want0);
    answer->Apply(want1);
    EXPECT_EQ(maxRgbaDiff(bitmapOf(0), want0), 0);
    EXPECT_EQ(maxRgbaDiff(bitmapOf(1), want1), 0);
    EXPECT_EQ(doc().undoStack().undoCount(), 1);
}

// Filters refuse several selected layers with a message and no dialog. With nothing selected,
// Negative falls on the current layer 1 alone: layer 0 stays unchanged and layer 1 keeps its width
// of 8.
TEST_F(LayeredAdjustTest, FiltersRefuseSeveralLayersAndNoSelectionMeansTheCurrentLayer) {
    doc().layers().layer(0).selected = true;
    doc().layers().layer(1).selected = true;
    trigger("ActionFilterSharpen");
    EXPECT_EQ(presenter.texts(), QStringList { "Select single layer." });
    EXPECT_TRUE(shownRequests.empty());

    for (int i = 0; i < doc().layers().count(); ++i)
        doc().layers().layer(i).selected = false;
    doc().layers().setCurrentIndex(1);
    const ie::Bitmap before0 = bitmapOf(0);
    trigger("ActionNegative");
    EXPECT_EQ(doc().undoStack().undoCount(), 1);
    EXPECT_EQ(maxRgbaDiff(bitmapOf(0), before0), 0);
    EXPECT_EQ(bitmapOf(1).width(), 8);
}

// The histogram is shown for the merged canvas picture and adds no undo step.
TEST_F(LayeredAdjustTest, HistogramCountsTheMergedPictureAndLeavesTheVariantAlone) {
    std::optional<ie::Bitmap> shown;
    controller().showHistogram = [&](const ie::Bitmap& picture) { shown = picture; };
    trigger("ActionHistogram");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 24);
    EXPECT_EQ(doc().undoStack().undoCount(), 0);
    TfrmHistogram dialog(*shown);
    EXPECT_EQ(dialog.histogramBox->curves().size(), 1u);
    dialog.cmbChannel->setCurrentIndex(1); // RGB (All)
    ASSERT_EQ(dialog.histogramBox->curves().size(), 3u);
    // The first curve's bins hold one count per pixel, so their sum must equal the canvas area: 24
    // x 16 = 384.
    std::uint64_t counted = 0;
    for (std::uint64_t n : dialog.histogramBox->curves()[0].bins)
        counted += n;
    EXPECT_EQ(counted, 24u * 16u);
}

TEST_F(LayeredAdjustTest, ChannelsShowTheMergedPictureAndLeaveTheVariantAlone) {
    std::optional<ie::Bitmap> shown;
    controller().showChannels = [&](const ie::Bitmap& picture) { shown = picture; };
    trigger("ActionShowChannels");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 24);
    EXPECT_EQ(doc().undoStack().undoCount(), 0);

    // A uniform colour of 200, 100, 50 makes every channel's effect readable at any one pixel.
    ie::Bitmap orange(4, 3, ie::PixelFormat::Rgb24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            orange.setPixel(x, y, { 200, 100, 50, 255 });
    TFormRGBChannels dialog(orange);
    EXPECT_EQ(dialog.shownPicture().pixel(1, 1), (ie::Rgba { 200, 100, 50, 255 }));
    dialog.chBlue->setChecked(false);
    EXPECT_EQ(dialog.shownPicture().pixel(1, 1), (ie::Rgba { 200, 100, 0, 255 }));
    // With only green still ticked, the test expects a gray of green's value, 100, on all three
    // channels.
    dialog.chRed->setChecked(false);
    EXPECT_EQ(dialog.shownPicture().pixel(1, 1), (ie::Rgba { 100, 100, 100, 255 }));
    dialog.rbHSV->setChecked(true);
    EXPECT_FALSE(dialog.chGreen->isEnabled());
    EXPECT_FALSE(dialog.grpCMYK->isEnabled());
    EXPECT_TRUE(dialog.grpHSV->isEnabled());
    EXPECT_EQ(dialog.choice().mode, vst::adjust::ChannelMode::Hsv);
    EXPECT_EQ(dialog.shownPicture().pixelFormat(), ie::PixelFormat::Gray8);
    // Switching back to RGB keeps the boxes unticked earlier, so the picture is again the gray of
    // 100.
    dialog.rbRGB->setChecked(true);
    EXPECT_TRUE(dialog.chGreen->isEnabled());
    EXPECT_EQ(dialog.shownPicture().pixel(1, 1), (ie::Rgba { 100, 100, 100, 255 }));
}

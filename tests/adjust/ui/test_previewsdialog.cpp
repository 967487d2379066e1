// The previews dialog: controls made from the descriptors, the preview following the latest
// value however fast values change, the catalogue with its thumbnails, Reset and OK.
#include "adjust/ui/EffectParamEditor.h"
#include "adjust/ui/PreviewRenderer.h"
#include "adjust/ui/PreviewsDialog.h"
#include "imaging/Parallel.h"
#include "imaging/QtImage.h"
#include "proc/filter/EffectCatalogue.h"
#include "support/TestImages.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

using namespace vst::adjust;

namespace {

// Built once on first use and shared by every test as a const reference, so no test can change it
// for the others.
const ie::Bitmap& photo() {
    static const ie::Bitmap p = vst::test::photoLike(900, 600);
    return p;
}

// The expected preview is the reduced copy, whose longer side is at most kPreviewSide, with the
// effect applied and converted to a QImage.
QImage expectedPreview(const ie::ImageEffect& e) {
    ie::Bitmap b = reducedCopy(photo());
    e.Apply(b);
    return ie::toQImage(b);
}

} // namespace

TEST(PreviewsDialog, ControlsComeFromTheDescriptorsAndThePreviewFollowsTheLastValue) {
    PreviewsDialog dialog(photo(), PreviewsRequest { { ie::EffectOp::Levels } });
    // One number box per parameter, named by its id, ranged by its descriptor.
    const auto params = ie::effectParams(int(ie::EffectOp::Levels));
    // Each parameter's number box is found by its id and must carry the descriptor's range and a
    // non-empty accessible name.
    for (const ie::EffectParam& p : params) {
        auto* box = dialog.findChild<QDoubleSpinBox*>(p.id);
        ASSERT_TRUE(box) << p.id;
        EXPECT_EQ(box->minimum(), p.min);
        EXPECT_EQ(box->maximum(), p.max);
        EXPECT_FALSE(box->accessibleName().isEmpty());
    }
    // Ten values are set without waiting, as a drag would; after waitIdle both the effect and the
    // shown image must match only the last value, 100.
    for (int v = 10; v <= 100; v += 10) // a slider dragged: many values, one after the other
        dialog.setParam("master.inBlack", v);
    dialog.renderer().waitIdle();
    ie::ImageEffect want(ie::EffectOp::Levels);
    want.setParam("master.inBlack", 100);
    EXPECT_EQ(dialog.effect(), want);
    EXPECT_EQ(dialog.afterImage(), expectedPreview(want));
    EXPECT_LE(std::max(reducedCopy(photo()).width(), reducedCopy(photo()).height()), kPreviewSide);

    // Reset returns the effect to its defaults; OK then sets Tag to 1.
    dialog.resetClick();
    dialog.renderer().waitIdle();
    EXPECT_EQ(dialog.effect(), ie::ImageEffect(ie::EffectOp::Levels));
    dialog.okClick();
    EXPECT_EQ(dialog.Tag, 1);
}

TEST(PreviewsDialog, ANewValueCancelsTheRunningRenderAndOnlyTheLastValueShows) {
    PreviewsDialog dialog(photo(), PreviewsRequest { { ie::EffectOp::Levels } });
    dialog.renderer().waitIdle();
    // A slow effect: a row loop of a millisecond a row before the effect itself.
    struct Render {
        double value;
        int rows;
        bool finished;
    };
    std::mutex mutex;
    std::vector<Render> renders;
    // Counts rows of every render, so the test can wait until the first one is truly running.
    std::atomic<int> rowsDone { 0 }; // by any render
    // Replaces the render step with a slow one: one millisecond of sleep per row inside
    // parallelFor before the effect is applied. An overtaken render comes back as an exception,
    // which is logged as unfinished and rethrown so the renderer still sees it.
    dialog.renderer().render = [&](const ie::ImageEffect& e, ie::Bitmap& b) {
        std::atomic<int> rows { 0 };
        const auto log = [&](bool finished) {
            std::lock_guard lock(mutex);
            renders.push_back({ e.param("master.inBlack"), rows.load(), finished });
        };
        try {
            ie::parallelFor(
                0, b.height(),
                [&](int y0, int y1) {
                    for (int y = y0; y < y1; ++y, ++rows, ++rowsDone)
                        QThread::msleep(1);
                },
                1);
        } catch (...) {
            log(false);
            throw;
        }
        e.Apply(b);
        log(true);
    };
    int shown = 0;
    // Keeps the original handler and wraps it, so the dialog still receives its image while the
    // calls are counted.
    const auto show = dialog.renderer().onRendered;
    dialog.renderer().onRendered = [&](const QImage& image, const QString& error) {
        ++shown;
        show(image, error);
    };
    // 10 starts and is caught mid-way; 20 and 30 follow at once, so 20 never starts. Two renders
    // are logged, 10 unfinished with fewer rows than the picture and 30 finished, and only one
    // image is shown.
    dialog.setParam("master.inBlack", 10);
    while (rowsDone == 0) // the first render is under way
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    dialog.setParam("master.inBlack", 20);
    dialog.setParam("master.inBlack", 30);
    dialog.renderer().waitIdle();

    ie::ImageEffect last(ie::EffectOp::Levels);
    last.setParam("master.inBlack", 30);
    ASSERT_EQ(renders.size(), 2u); // 20 was overtaken before it started
    EXPECT_EQ(renders[0].value, 10);
    EXPECT_FALSE(renders[0].finished);
    EXPECT_LT(renders[0].rows, reducedCopy(photo()).height()); // it stopped early
    EXPECT_EQ(renders[1].value, 30);
    EXPECT_TRUE(renders[1].finished);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog.afterImage(), expectedPreview(last));
}

// With single-effect-only the page list is hidden and a request for the other page is ignored.
// Because of the show-Reset flag, Reset goes back to the stored values (hue 200) rather than
// defaults, and the box follows.
TEST(PreviewsDialog, SingleEffectOnlyOffersOnePageAndASoftResetGoesBackToTheStoredValues) {
    ie::ImageEffect stored(ie::EffectOp::Colorize);
    stored.setParam("hue", 200);
    PreviewsDialog dialog(photo(),
        PreviewsRequest { { ie::EffectOp::BrightnessContrastExposure, ie::EffectOp::Colorize }, 0,
            PreviewsParam::prppShowResetButton | PreviewsParam::prppSingleEffectOnly, stored });
    EXPECT_FALSE(dialog.findChild<QListWidget*>("lbPages")->isVisibleTo(&dialog));
    dialog.showPage(ie::EffectOp::BrightnessContrastExposure); // not offered: stays
    dialog.setParam("hue", 90);
    EXPECT_EQ(dialog.effect().param("hue"), 90);
    dialog.findChild<QPushButton*>("btnReset")->click();
    EXPECT_EQ(dialog.effect(), stored);
    EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("hue")->value(), 200);
    dialog.renderer().waitIdle();
}

TEST(PreviewsDialog, ValuesThatDoNotFitTogetherDisableOk) {
    PreviewsDialog dialog(photo(), PreviewsRequest { { ie::EffectOp::Levels } });
    // A white input of 10 below a black input of 200 is a pair that cannot fit together, so the OK
    // button must be disabled.
    dialog.setParam("master.inWhite", 10);
    dialog.setParam("master.inBlack", 200);
    dialog.renderer().waitIdle();
    bool okEnabled = true;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "OK") okEnabled = b->isEnabled();
    EXPECT_FALSE(okEnabled);
}

// The dialog opens on the stored effect's page; a change made on another page leaves Colorize's
// stored hue of 200 as it was.
TEST(PreviewsDialog, PagesKeepTheirOwnValuesAndAStoredEffectOpensOnItsPage) {
    ie::ImageEffect stored(ie::EffectOp::Colorize);
    stored.setParam("hue", 200);
    PreviewsDialog dialog(photo(),
        PreviewsRequest { { ie::EffectOp::BrightnessContrastExposure, ie::EffectOp::Colorize }, 0,
            kVariantPreviewsParams, stored });
    EXPECT_EQ(dialog.effect(), stored);
    dialog.showPage(ie::EffectOp::BrightnessContrastExposure);
    dialog.setParam("contrast", 40);
    dialog.showPage(ie::EffectOp::Colorize);
    EXPECT_EQ(dialog.effect().param("hue"), 200);
    dialog.renderer().waitIdle();
}

// With group 4, the list holds one item per effect of that group. Choosing an effect sets both the
// group and the effect parameters, and its own parameters get number boxes.
TEST(PreviewsDialog, TheCatalogueListsItsGroupWithThumbnailsAndItsEffectsParameters) {
    PreviewsDialog dialog(photo(),
        PreviewsRequest {
            { ie::EffectOp::OtherEffects }, 4, PreviewsParam::prppDefaultLockPreview });
    auto* list = dialog.findChild<QListWidget*>("lbEffects");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), int(ie::proc::effectGroup(4).effects.size()));
    dialog.chooseCatalogueEffect(1);
    EXPECT_EQ(dialog.effect().param("group"), 4);
    EXPECT_EQ(dialog.effect().param("effect"), 1);
    dialog.setParam("p1", 20);
    EXPECT_EQ(dialog.effect().param("p1"), 20);
    EXPECT_TRUE(dialog.findChild<QDoubleSpinBox*>("size"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btnReset")); // the catalogue offers no Reset
    dialog.renderer().waitIdle();
    // Thumbnails arrive later; this waits up to 200 rounds of 20 ms for the last item's icon, then
    // requires an icon on every item.
    for (int i = 0; i < 200 && list->item(list->count() - 1)->icon().isNull(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_FALSE(list->item(i)->icon().isNull()) << i;
}

// Labels split dotted ids and camel case into words, with only the first capitalised.
TEST(EffectParamEditor, LabelsReadAsWords) {
    EXPECT_EQ(paramLabel("master.inBlack"), "Master in black");
    EXPECT_EQ(paramLabel("offsetX"), "Offset x");
}

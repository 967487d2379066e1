// The previews dialog's options: which pages Reset puts back, to which values, and which pages
// the dialog offers.
#include "adjust/PreviewsParams.h"

#include <gtest/gtest.h>

using namespace vst::adjust;
using ie::EffectOp;
using P = PreviewsParam;

namespace {

ie::ImageEffect effect(EffectOp op, const char* id, double v) {
    ie::ImageEffect e(op);
    e.setParam(id, v);
    return e;
}

} // namespace

TEST(PreviewsParams, ResetPutsBackTheChosenPagesToDefaultsOrToTheOpeningValues) {
    // The dialog opened on a stored Colorize (hue 200) beside Brightness at its defaults; the
    // user then changed both pages and Reset is pressed on `shown`.
    const PageEffects opened { { EffectOp::BrightnessContrastExposure,
                                   ie::ImageEffect(EffectOp::BrightnessContrastExposure) },
        { EffectOp::Colorize, effect(EffectOp::Colorize, "hue", 200) } };
    const double defaultHue = ie::ImageEffect(EffectOp::Colorize).param("hue");
    struct Case {
        PreviewsParams params;
        EffectOp shown;
        double contrast, hue; // after Reset
    };
    const Case cases[] = {
        { P::prppHardReset, EffectOp::Colorize, 0, defaultHue },
        { P::prppHardReset | P::prppResetSelectedTab, EffectOp::Colorize, 40, defaultHue },
        { {}, EffectOp::Colorize, 0, 200 },
        { P::prppResetSelectedTab, EffectOp::BrightnessContrastExposure, 0, 90 },
        { P::prppResetSelectedTab, EffectOp::Colorize, 40, 200 },
    };
    for (const Case& c : cases) {
        PageEffects current { { EffectOp::BrightnessContrastExposure,
                                  effect(EffectOp::BrightnessContrastExposure, "contrast", 40) },
            { EffectOp::Colorize, effect(EffectOp::Colorize, "hue", 90) } };
        const auto changed = resetPages(c.params, c.shown, opened, current);
        const std::string at = "params " + std::to_string(c.params.toInt());
        EXPECT_EQ(current.at(EffectOp::BrightnessContrastExposure).param("contrast"), c.contrast)
            << at;
        EXPECT_EQ(current.at(EffectOp::Colorize).param("hue"), c.hue) << at;
        EXPECT_EQ(changed.size(), std::size_t(c.contrast != 40) + std::size_t(c.hue != 90)) << at;
    }
}

TEST(PreviewsParams, SingleEffectOnlyOffersTheOpeningPageAndTheCatalogueKeepsItsFilter) {
    const std::vector<EffectOp> pages { EffectOp::BrightnessContrastExposure, EffectOp::Colorize,
        EffectOp::Levels };
    const auto stored = effect(EffectOp::Colorize, "hue", 10);
    EXPECT_EQ(offeredPages(P::prppSingleEffectOnly, pages, stored),
        std::vector<EffectOp> { EffectOp::Colorize });
    EXPECT_EQ(offeredPages(P::prppSingleEffectOnly, pages, std::nullopt),
        std::vector<EffectOp> { EffectOp::BrightnessContrastExposure });
    EXPECT_EQ(offeredPages(kVariantPreviewsParams, pages, stored), pages);
    // A stored effect of a page not offered opens on the first page.
    EXPECT_EQ(openingPage(pages, effect(EffectOp::Sharpen, "amount", 10)),
        EffectOp::BrightnessContrastExposure);

    // Resetting a catalogue effect keeps the chosen filter and puts back its own defaults.
    ie::ImageEffect filter(EffectOp::OtherEffects);
    filter.setParam("group", 4);
    filter.setParam("effect", 1);
    ie::ImageEffect changed = filter;
    changed.setParam("p1", 20);
    const ie::ImageEffect back = defaultsLike(changed);
    EXPECT_EQ(back.param("group"), 4);
    EXPECT_EQ(back.param("effect"), 1);
    EXPECT_NE(back, changed);
}

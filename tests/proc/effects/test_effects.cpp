// The effect object: parameter table, text round trips, refusal of malformed texts, application.
#include "effects/ImageEffect.h"

#include "imaging/Error.h"
#include "proc/adjust/Levels.h"
#include "proc/filter/EffectCatalogue.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace ie;

namespace {

// Random values valid one by one and together (levels' white above black, curves in order).
ImageEffect randomEffect(int op, std::mt19937& rng) {
    // Starts from the defaults, so every parameter not drawn below keeps a valid value; the
    // op-specific blocks after the loop override the values that must agree with each other.
    ImageEffect e = ImageEffect::withDefaults(op);
    e.setEnabled(rng() % 2 == 0);
    for (const EffectParam& p : effectParams(op)) {
        // Draws uniformly in [min, max); kinds other than Real are floored to a whole number.
        double v = std::uniform_real_distribution<double>(p.min, p.max)(rng);
        if (p.kind != ParamKind::Real) v = std::floor(v);
        e.setParam(p.id, v);
    }
    // Input black is drawn from 0..127 and input white from 128..255, so for each of the four
    // channels white lies above black; the tightest pair is 127 and 128.
    if (e.op() == EffectOp::Levels)
        for (const char* c : { "master", "red", "green", "blue" }) {
            const std::string s(c);
            e.setParam(s + ".inBlack", double(rng() % 128));
            e.setParam(s + ".inWhite", double(128 + rng() % 128));
        }
    // Draws only odd sizes: 1, 3, 5 or 7.
    if (e.op() == EffectOp::UserFilter) e.setParam("size", 1 + 2 * double(rng() % 4));
    if (e.op() == EffectOp::OtherEffects) {
        // Picks one of groups 1..8 and one of its effects, then fills p1..p8: slots the inner
        // effect uses get a value in that parameter's own range, and the rest get 0.
        const auto& group = proc::effectGroup(int(1 + rng() % 8));
        const std::size_t index = rng() % group.effects.size();
        e.setParam("group", group.number);
        e.setParam("effect", double(index));
        const auto& inner = group.effects[index].params;
        for (std::size_t i = 0; i < 8; ++i)
            e.setParam("p" + std::to_string(i + 1),
                i < inner.size()
                    ? std::uniform_real_distribution<double>(inner[i].min, inner[i].max)(rng)
                    : 0);
    }
    // Each x is i*30 plus 0..29.9 in tenths, so the points rise strictly: x6 is at most 209.9 and
    // x7 at least 210, and x7 never exceeds 239.9.
    if (e.op() == EffectOp::ColorCurve)
        for (const char* c : { "master", "red", "green", "blue" })
            for (int i = 0; i < 8; ++i)
                e.setParam(
                    std::string(c) + ".x" + std::to_string(i), i * 30 + (rng() % 300) / 10.0);
    return e;
}

} // namespace

// Operations 1..22 make up the table; 0 and 23 have no parameters, and building 23 throws.
TEST(ImageEffect, TableHasEveryOperationWithDefaultsInRange) {
    for (int op = 1; op <= 22; ++op) {
        SCOPED_TRACE(op);
        EXPECT_FALSE(effectName(op).empty());
        EXPECT_FALSE(effectParams(op).empty());
        for (const EffectParam& p : effectParams(op)) {
            EXPECT_LE(p.min, p.defaultValue) << p.id;
            EXPECT_LE(p.defaultValue, p.max) << p.id;
        }
    }
    EXPECT_TRUE(effectParams(0).empty());
    EXPECT_TRUE(effectParams(23).empty());
    EXPECT_THROW(ImageEffect::withDefaults(23), Error);
}

TEST(ImageEffect, TextRoundTripsForDefaultsAndRandomValues) {
    std::mt19937 rng(12345);
    for (int op = 1; op <= 22; ++op) {
        SCOPED_TRACE(op);
        const ImageEffect def = ImageEffect::withDefaults(op);
        const std::string text = def.AsString();
        // Default text starts with the op, then 1 in the enabled field, then a third field of 1;
        // the slash count shows that exactly one field follows for each value.
        EXPECT_EQ(text.rfind(std::to_string(op) + "/1/1/", 0), 0u) << text;
        EXPECT_EQ(
            std::count(text.begin(), text.end(), '/'), 2 + std::ptrdiff_t(def.values().size()));
        EXPECT_EQ(ImageEffect::fromString(text), def);
        for (int i = 0; i < 40; ++i) {
            const ImageEffect e = randomEffect(op, rng);
            const std::string t = e.AsString();
            // The text must contain no line breaks, commas or spaces, which the malformed list
            // below also refuses.
            EXPECT_EQ(t.find_first_of("\r\n, "), std::string::npos) << t;
            const ImageEffect back = ImageEffect::fromString(t);
            // ASSERT ends the test at the first value lost in the round trip; the next check
            // requires printing to be stable as well as parsing.
            ASSERT_EQ(back, e) << t;
            EXPECT_EQ(back.AsString(), t);
        }
    }
}

TEST(ImageEffect, MalformedTextsAreRefused) {
    // Covers empty and truncated texts, two or four values where op 1 takes three, a trailing
    // slash, bad or fractional op numbers, an enabled field other than 0 or 1, a third field other
    // than 1, non-numeric, comma, space- or plus-prefixed and out-of-range values, NaN, inf, a
    // trailing newline, and a levels text whose white does not lie above its black.
    const char* bad[] = {
        "",
        "1",
        "1/1",
        "1/1/1",
        "1/1/1/0/0",
        "1/1/1/0/0/0/0",
        "1/1/1/0/0/0/",
        "x/1/1/0/0/0",
        "0/1/1/0/0/0",
        "23/1/1/0/0/0",
        "-1/1/1/0/0/0",
        "1/2/1/0/0/0",
        "1/1/0/0/0/0",
        "1/1/2/0/0/0",
        "1/1/1/0/abc/0",
        "1/1/1/0/0,5/0",
        "1/1/1/0/ 5/0",
        "1/1/1/0/+5/0",
        "1/1/1/0/150/0",
        "1/1/1/0/0/nan",
        "1/1/1/0/0/inf",
        "1/1/1/0/0/0\n",
        "6/1/1/0.5",
        "1.5/1/1/0/0/0",
        // levels with the red input white at its input black
        "19/1/1/0/255/1/0/255/100/100/1/0/255/0/255/1/0/255/0/255/1/0/255",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            ImageEffect::fromString(text);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // Only Error counts as a refusal, and its message must be longer than ten characters.
            EXPECT_GT(std::string(e.what()).size(), 10u);
        }
    }
    // setParam accepts each x that lies in range on its own; the order across points is checked
    // only when the text is parsed, while 256 and an unknown id are refused at once.
    ImageEffect curve = ImageEffect::withDefaults(18);
    curve.setParam("red.points", 3);
    curve.setParam("red.x2", 200); // x0 0, x1 255, x2 200: out of order
    EXPECT_THROW(ImageEffect::fromString(curve.AsString()), Error);
    EXPECT_THROW(curve.setParam("red.x2", 256), Error);
    EXPECT_THROW(curve.setParam("nothing", 1), Error);
}

TEST(ImageEffect, IdentityDefaultsLeaveTheImageAndDisabledEffectsDoNothing) {
    const Bitmap original = vst::test::noise(9, 7, PixelFormat::Rgb24);
    // Each of these ops must leave a noise image unchanged at its default values.
    for (int op : { 1, 2, 3, 4, 10, 14, 17, 18, 19, 21 }) {
        SCOPED_TRACE(op);
        Bitmap image = original;
        ImageEffect::withDefaults(op).Apply(image);
        EXPECT_TRUE(image.samePixels(original));
    }
    // Op 12 with its enabled field set to 0: Apply must leave the pixels as they are whatever the
    // values say.
    ImageEffect off = ImageEffect::fromString("12/0/1/200/100/0");
    Bitmap image = original;
    off.Apply(image);
    EXPECT_TRUE(image.samePixels(original));
}

TEST(ImageEffect, AppliesTheSameAsTheDirectCallInsideTheSelection) {
    ImageEffect e = ImageEffect::withDefaults(19);
    e.setParam("master.inBlack", 40);
    e.setParam("green.gamma", 1.7);
    // Both copies start from the same image so that the effect path and proc::levels can be
    // compared pixel for pixel.
    Bitmap viaEffect = vst::test::photoLike(20, 10);
    Bitmap direct = viaEffect;
    Selection sel(20, 10);
    sel.selectEllipse({ 2, 1, 15, 8 });
    e.Apply(viaEffect, &sel);
    proc::LevelsParams p;
    p.master.inBlack = 40;
    p.green.gamma = 1.7;
    proc::levels(direct, &sel, p);
    EXPECT_TRUE(viaEffect.samePixels(direct));
    // (0,0) lies outside the ellipse's bounding box, which starts at (2,1), so it keeps the source
    // pixel.
    EXPECT_EQ(viaEffect.pixel(0, 0), vst::test::photoLike(20, 10).pixel(0, 0));
}

TEST(ImageEffect, GeometryOperationsChangeTheSize) {
    Bitmap image = vst::test::photoLike(40, 20);
    // 40x20 becomes 20x10; the next resize sets the height to 30 and, keeping the 2:1 ratio, the
    // width to 60.
    ImageEffect::fromString("14/1/1/0/0/50/5").Apply(image);
    EXPECT_EQ(image.width(), 20);
    EXPECT_EQ(image.height(), 10);
    ImageEffect::fromString("14/1/1/0/30/100/5").Apply(image); // height given, ratio kept
    EXPECT_EQ(image.width(), 60);
    // Crop of 60x30: 45 = 60 - 5 - 10 and 25 = 30 - 2 - 3.
    ImageEffect::fromString("17/1/1/5/2/10/3").Apply(image);
    EXPECT_EQ(image.width(), 45);
    EXPECT_EQ(image.height(), 25);
    // Op 10 with 90 turns the 45x25 image, so the width becomes 25.
    ImageEffect::fromString("10/1/1/90/0/0/16777215/0").Apply(image);
    EXPECT_EQ(image.width(), 25);
    // Taking 30 + 30 from a width of 25 leaves nothing, and Apply refuses it.
    EXPECT_THROW(ImageEffect::fromString("17/1/1/30/0/30/0").Apply(image), Error);
}

TEST(ImageEffect, AFailingChainLeavesTheImageAsItWas) {
    Bitmap image = vst::test::noise(8, 8, PixelFormat::Rgb24);
    const Bitmap original = image;
    ImageEffectsList chain;
    chain.add(ImageEffect::fromString("1/1/1/50/0/0"));
    chain.add(ImageEffect::fromString("17/1/1/8/0/0/0")); // crops everything away
    // The first effect succeeds and the second throws; the image must not keep the first effect's
    // change either.
    EXPECT_THROW(chain.Apply(image), Error);
    EXPECT_TRUE(image.samePixels(original));
    chain.clear();
    ImageEffect invert = ImageEffect::withDefaults(19);
    // Output black 255 and output white 0 map each sample v to 255 - v, so applying the effect
    // twice restores every pixel.
    invert.setParam("master.outBlack", 255);
    invert.setParam("master.outWhite", 0);
    chain.add(invert);
    chain.add(invert);
    chain.Apply(image);
    EXPECT_TRUE(image.samePixels(original)); // inverted twice
}

TEST(ImageEffect, FilterOperationsAndTheCatalogueRun) {
    const Bitmap original = vst::test::photoLike(16, 12);
    for (int op : { 5, 7, 8, 9, 13, 15, 20 }) {
        SCOPED_TRACE(op);
        Bitmap image = original;
        EXPECT_NO_THROW(ImageEffect::withDefaults(op).Apply(image));
        if (op == 5) {
            EXPECT_TRUE(image.samePixels(original)); // the default kernel is the identity
        }
    }
    Bitmap image = original;
    EXPECT_NO_THROW(ImageEffect::withDefaults(22).Apply(image)); // the catalogue's first effect
    EXPECT_EQ(image.width(), original.width());
    ImageEffect other = ImageEffect::withDefaults(22);
    // An effect index of 99 passes setParam but is refused when the text is parsed.
    other.setParam("effect", 99);
    EXPECT_THROW(ImageEffect::fromString(other.AsString()), Error);
    other = ImageEffect::withDefaults(22);
    other.setParam("p1", -999999); // outside the inner effect's own range
    EXPECT_THROW(ImageEffect::fromString(other.AsString()), Error);
    EXPECT_THROW(other.Apply(image), Error);
    // Size 8 fails setParam at once, while 4 passes setParam and is refused only by fromString.
    EXPECT_THROW(ImageEffect::withDefaults(5).setParam("size", 8), Error);
    ImageEffect even = ImageEffect::withDefaults(5);
    even.setParam("size", 4);
    EXPECT_THROW(ImageEffect::fromString(even.AsString()), Error);
}

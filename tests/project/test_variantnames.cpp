/*
 * Checks the naming helpers of project variants. One picks a copy's name from a translatable
 * format, one classes a proposed rename against the names already taken, and one shrinks a layer
 * stack into a square thumbnail with transparent areas shown over the panel colour.
 */
#include "layers/ImageLayer.h"
#include "project/VariantNames.h"
#include "project/VariantThumbnail.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

using namespace vst::project;

// The format's first %s gets the number and the second gets the source name. The number is the
// smallest, counting from 1, whose result is not in taken, so with only "Copy 2 of Sky" taken the
// answer reuses 1.
TEST(VariantNames, CopyNamesTakeTheFirstFreeNumber) {
    const QString format = "Copy %s of %s";
    struct Case {
        QString source;
        QStringList taken;
        QString expected;
    } cases[] = {
        { "Original", { "Original" }, "Copy 1 of Original" },
        { "Original", { "Original", "Copy 1 of Original" }, "Copy 2 of Original" },
        { "Copy 1 of Original", { "Original", "Copy 1 of Original", "Copy 2 of Original" },
            "Copy 1 of Copy 1 of Original" },
        // A gap is filled before the numbers go on.
        { "Sky", { "Sky", "Copy 2 of Sky" }, "Copy 1 of Sky" },
        // A "%s" inside the source name is the name's own text, not a placeholder.
        { "50%s", { "50%s" }, "Copy 1 of 50%s" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(copyVariantName(format, c.source, c.taken), c.expected)
            << c.expected.toStdString();
    // A translated format keeps its own order of words.
    EXPECT_EQ(copyVariantName("Kopie %s von %s", "Original", {}), "Kopie 1 von Original");
}

// Each name is checked as a rename of the variant now called Sky. Keeping that name or clearing it
// is Unchanged, and a name already in the list is Taken. A ";" is refused, while "=" and "%1"
// pass.
TEST(VariantNames, RenameRule) {
    const QStringList names { "Original", "Copy 1 of Original", "Sky" };
    struct Case {
        QString newName;
        VariantRenameCheck expected;
    } cases[] = {
        { "Sky", VariantRenameCheck::Unchanged },
        { "", VariantRenameCheck::Unchanged },
        { "Original", VariantRenameCheck::Taken },
        { "original", VariantRenameCheck::Accepted }, // exact, case-sensitive
        { "Sky; at dusk", VariantRenameCheck::HasSeparator },
        { "Sky=dusk %1", VariantRenameCheck::Accepted },
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkVariantRename(c.newName, "Sky", names), c.expected)
            << c.newName.toStdString();
}

TEST(VariantThumbnail, FitsTheSquareAnchoredAndTrimmed) {
    EXPECT_EQ(variantThumbnailSide(36), 35);
    struct Case {
        int w, h, tw, th;
    } cases[]
        = { { 300, 200, 35, 23 }, { 200, 300, 23, 35 }, { 10, 10, 35, 35 }, { 4000, 10, 35, 1 } };
    // Each image is scaled to fit the 35-pixel square with its aspect kept. 300 x 200 gives 35 x
    // 200*35/300 = 23.3, kept as 23, and 10 x 10 is enlarged to 35 x 35. 4000 x 10 would be 0.09
    // high and still comes out 1 row high, never 0.
    for (const Case& c : cases) {
        ie::LayerStack stack;
        stack.add(std::make_unique<ie::ImageLayer>(vst::test::photoLike(c.w, c.h)));
        const ie::Bitmap t = variantThumbnail(stack, 35);
        EXPECT_EQ(t.width(), c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(t.height(), c.th) << c.w << "x" << c.h;
    }
    // An empty stack gives a null bitmap, not a blank one.
    EXPECT_TRUE(variantThumbnail(ie::LayerStack(), 35).isNull());
}

TEST(VariantThumbnail, TransparentPartsShowThePanelColour) {
    ie::Bitmap clear(60, 40, ie::PixelFormat::Rgba32);
    // A fully transparent white layer must not come out white: the expected pixel is the panel
    // colour behind it.
    clear.fill(ie::Rgba { 255, 255, 255, 0 });
    ie::LayerStack stack;
    stack.add(std::make_unique<ie::ImageLayer>(std::move(clear)));
    const ie::Bitmap t = variantThumbnail(stack, 35);
    const ie::Rgba px = t.pixel(10, 10);
    EXPECT_EQ(px.r, 45);
    EXPECT_EQ(px.g, 49);
    EXPECT_EQ(px.b, 52);
}

// Request preparation: the service's image limits, the body size, the mask, required texts and
// the answer brought back to the layer.
#include "AiTestSupport.h"
#include "support/TestImages.h"

#include "ai/ImageBytes.h"
#include "ai/RequestPreparation.h"

#include <gtest/gtest.h>

using namespace vst::ai;
using vst::test::clientFor;
using vst::test::FakeService;

namespace {

// Tests prepareEdit, sendEdit and finishEdit against a FakeService. prepareEdit checks an
// AiEditInput and either throws with a message meant for the user, or returns a prepared request
// holding the encoded image and mask bytes, the sent and target sizes, scaled margins, the chosen
// encoding and a log of what it changed. sendEdit posts that request through a client aimed at the
// fake service, whose lastRequest and setFinishReason let a test read the multipart body or force
// a failed answer. finishEdit turns the answer back into a bitmap, sized for the caller's original
// image unless the edit is an upscale. The helpers below build a single-colour photo and a
// matching mask, and fill every input an edit checks, so each test varies only the field under
// test.
ie::Bitmap plain(int w, int h) {
    ie::Bitmap b(w, h, ie::PixelFormat::Rgb24);
    b.fill({ 90, 100, 110, 255 });
    return b;
}

// The mask is black except for a white top-left quarter. For 80x64 that quarter is the rectangle
// at 0,0 of size 40x32, so pixel (0,0) is selected and (79,63) is not, which is what the mask test
// reads back.
ie::Bitmap maskOf(int w, int h) {
    ie::Bitmap m(w, h, ie::PixelFormat::Gray8);
    m.fill({ 0, 0, 0, 255 });
    m.fillRect({ 0, 0, w / 2, h / 2 }, { 255, 255, 255, 255 });
    return m;
}

// Every text and one margin are valid here, so a test that clears a single field gets only that
// field's error. Setting left to 10 gives outpaint a direction to extend.
AiEditInput inputFor(AiEdit edit, int w, int h) {
    AiEditInput in;
    in.edit = edit;
    in.image = plain(w, h);
    in.mask = maskOf(w, h);
    in.prompt = "a description";
    in.search = "a thing";
    in.background = "a beach";
    in.left = 10;
    return in;
}

// The exception text, or an empty string when prepareEdit accepts the input, which matches the
// Case rule that an empty message means accepted.
std::string failureOf(const AiEditInput& in) {
    try {
        prepareEdit(in);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(AiPrepare, ImagesOutsideTheLimitsFailClearly) {
    struct Case {
        AiEdit edit;
        int w, h;
        std::string message; ///< empty: accepted
    };
    // Worked limits: erase needs 64 pixels per side, so 63x100 fails, while fast upscale needs 32,
    // so 32x32 passes and 31x40 fails. The ratio bound is inclusive: 160/64 is exactly 2.5 and
    // passes, 161/64 is about 2.52 and fails, and 64x200 is 1:3.125.
    const Case cases[] = {
        { AiEdit::Erase, 63, 100,
            "The image is too small for this edit: it must be at least 64 pixels on each side, "
            "and it is 63x100." },
        { AiEdit::UpscaleFast, 32, 32, "" },
        { AiEdit::UpscaleFast, 31, 40,
            "The image is too small for this edit: it must be at least 32 pixels on each side, "
            "and it is 31x40." },
        { AiEdit::Outpaint, 161, 64,
            "The image's proportions (161x64) are outside 1:2.5 to 2.5:1, which this edit does "
            "not accept." },
        { AiEdit::Outpaint, 160, 64, "" },
        { AiEdit::SearchAndRecolor, 64, 200,
            "The image's proportions (64x200) are outside 1:2.5 to 2.5:1, which this edit does "
            "not accept." },
        { AiEdit::Erase, 400, 64, "" }, // erase takes any proportions
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(inputFor(c.edit, c.w, c.h)), c.message) << int(c.edit);
}

TEST(AiPrepare, MissingInputsFailClearly) {
    auto erase = inputFor(AiEdit::Erase, 64, 64);
    erase.mask = ie::Bitmap();
    EXPECT_EQ(failureOf(erase), "Erasing or replacing an area needs a selection.");
    auto inpaint = inputFor(AiEdit::Inpaint, 64, 64);
    inpaint.mask = maskOf(32, 32);
    EXPECT_EQ(
        failureOf(inpaint), "The selection mask (32x32) is not the size of the image (64x64).");
    for (const AiEdit edit : { AiEdit::UpscaleConservative, AiEdit::UpscaleCreative }) {
        auto upscale = inputFor(edit, 64, 64);
        // A prompt made only of whitespace counts as no description.
        upscale.prompt = " \r\n";
        EXPECT_EQ(failureOf(upscale),
            "Conservative and creative upscaling need a description of the image.");
    }
    auto outpaint = inputFor(AiEdit::Outpaint, 64, 64);
    // inputFor sets only left, so zeroing it leaves the test with no margin set.
    outpaint.left = 0;
    EXPECT_EQ(failureOf(outpaint), "Give at least one direction to extend the image.");
}

TEST(AiPrepare, OversizedImageIsSentSmallerAndTheAnswerScaledBack) {
    FakeService fake;
    auto client = clientFor(fake.baseUrl());
    const auto prepared = prepareEdit(inputFor(AiEdit::RemoveBackground, 2100, 2100));
    // 2100x2100 is 4,410,000 pixels, above the 4194304 bound, so the image must be shrunk, keeping
    // its square shape, and the log records the size it is sent at.
    EXPECT_LE(std::int64_t(prepared.sentWidth) * prepared.sentHeight, 4194304);
    EXPECT_EQ(prepared.sentWidth, prepared.sentHeight);
    ASSERT_EQ(prepared.log.size(), 1u);
    EXPECT_NE(prepared.log[0].find("is sent at"), std::string::npos) << prepared.log[0];
    const auto answer = sendEdit(*client, prepared);
    // The answer comes back at the sent size; finishEdit scales it up to the original 2100x2100.
    const ie::Bitmap result = finishEdit(prepared, answer);
    EXPECT_EQ(result.width(), 2100);
    EXPECT_EQ(result.height(), 2100);
}

TEST(AiPrepare, OversizedOutpaintScalesItsMarginsAndFastUpscaleItsSides) {
    auto in = inputFor(AiEdit::Outpaint, 4000, 3000); // 12 MP over 9.4 MP
    in.left = 200;
    // The margin shrinks by the same factor as the image, landing between 150 and 200, but the
    // target is still the full-size result: 4000 + 200 wide by 3000 high.
    const auto outpaint = prepareEdit(in);
    EXPECT_LT(outpaint.left, 200);
    EXPECT_GT(outpaint.left, 150);
    EXPECT_EQ(outpaint.targetWidth, 4200);
    EXPECT_EQ(outpaint.targetHeight, 3000);
    const auto fast = prepareEdit(inputFor(AiEdit::UpscaleFast, 2000, 500));
    // Both sides are scaled by one factor: 2000 x 0.768 = 1536 and 500 x 0.768 = 384, keeping the
    // 4:1 shape.
    EXPECT_EQ(fast.sentWidth, 1536);
    EXPECT_EQ(fast.sentHeight, 384);
    EXPECT_EQ(fast.targetWidth, 0); // an upscale's answer keeps its larger size
}

TEST(AiPrepare, OpaqueImageTooLargeAsPngGoesCompressed) {
    FakeService fake;
    auto client = clientFor(fake.baseUrl());
    AiEditInput in = inputFor(AiEdit::Erase, 1900, 1900);
    // Noise compresses poorly, so the 1900x1900 PNG is too large for the body and prepareEdit
    // falls back to JPEG, noting why in the last log line.
    in.image = vst::test::noise(1900, 1900, ie::PixelFormat::Rgb24);
    const auto prepared = prepareEdit(in);
    // Not lossless WebP: seconds of encoding for an opaque photo.
    EXPECT_EQ(prepared.encoding, ImageEncoding::Jpeg);
    EXPECT_LT(prepared.image.size() + prepared.mask.size(), kMaxRequestBytes);
    ASSERT_FALSE(prepared.log.empty());
    EXPECT_NE(prepared.log.back().find("too large to send as PNG"), std::string::npos);
    const auto result = finishEdit(prepared, sendEdit(*client, prepared));
    EXPECT_EQ(result.width(), 1900);
}

TEST(AiPrepare, EraseAndInpaintSendTheSelectionAsAWhiteMask) {
    FakeService fake;
    auto client = clientFor(fake.baseUrl());
    for (const AiEdit edit : { AiEdit::Erase, AiEdit::Inpaint }) {
        sendEdit(*client, prepareEdit(inputFor(edit, 80, 64)));
        const auto request = fake.lastRequest();
        const auto* mask = request.part("mask");
        ASSERT_TRUE(mask);
        // The mask goes as the second multipart part, right after the image.
        EXPECT_EQ(request.partNames()[1], "mask");
        const ie::Bitmap m = decodeImage(
            { reinterpret_cast<const std::uint8_t*>(mask->content.data()), mask->content.size() });
        EXPECT_EQ(m.width(), 80);
        // The selected top-left corner arrives as 255 and the unselected far corner as 0.
        EXPECT_EQ(m.scanline(0)[0], 255); // selected
        EXPECT_EQ(m.scanline(63)[79], 0);
    }
}

TEST(AiPrepare, FilteredOrFailedAnswersAreFailures) {
    FakeService fake;
    auto client = clientFor(fake.baseUrl());
    const auto prepared = prepareEdit(inputFor(AiEdit::RemoveBackground, 64, 64));
    // A CONTENT_FILTERED finish reason becomes a runtime_error with a readable message; the inner
    // catch checks the text and rethrows so EXPECT_THROW still sees it.
    fake.setFinishReason("CONTENT_FILTERED");
    EXPECT_THROW(
        {
            try {
                finishEdit(prepared, sendEdit(*client, prepared));
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(),
                    "The service's content filter refused this request; the "
                    "image was not changed.");
                throw;
            }
        },
        std::runtime_error);
    fake.setFinishReason("ERROR");
    EXPECT_THROW(finishEdit(prepared, sendEdit(*client, prepared)), std::runtime_error);
    // An empty answer fails the same way as an ERROR finish reason.
    EXPECT_THROW(finishEdit(prepared, Common::TStableImage {}), std::runtime_error);
}

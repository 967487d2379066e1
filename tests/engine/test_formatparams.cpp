/*
 * Checks FormatParams' text form: a round trip keeps every set field, re-serializing parsed text
 * gives the same text, the reader's rules on odd input hold, saving to and loading from a file
 * work, and the struct's defaults and normalize() clamps match the format_param table entries.
 */
#include "imaging/Error.h"
#include "io/FormatParamTable.h"
#include "io/FormatParams.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

using ie::io::FormatParams;

TEST(FormatParams, TextRoundTripsAndIsStable) {
    FormatParams p;
    p.jpegQuality = 77;
    p.jpegProgressive = true;
    p.jpegSubsampling = ie::io::ChromaSubsampling::S444;
    p.tiffCompression = ie::io::TiffCompression::Deflate;
    p.webpLossless = true;
    p.j2kRate = 12.5;
    p.pdfPaperSize = ie::io::PdfPaperSize::A4;
    const std::string text = p.toText();
    EXPECT_EQ(FormatParams::fromText(text), p);
    // Parsing then writing again must reproduce the text byte for byte, so output order and number
    // formatting are fixed.
    EXPECT_EQ(FormatParams::fromText(text).toText(), text);
    EXPECT_NE(text.find("jpeg.quality=77\n"), std::string::npos);
    EXPECT_NE(text.find("j2k.rate=12.5\n"), std::string::npos);
}

TEST(FormatParams, ReadingRules) {
    // Unknown keys are skipped, missing keys keep defaults, out-of-range values are clamped.
    const auto p = FormatParams::fromText(
        "future.key=3\njpeg.quality=500\r\n\n# c\n png.compression = 2 \n");
    EXPECT_EQ(p.jpegQuality, 100);
    EXPECT_EQ(p.pngCompression, 2);
    EXPECT_EQ(p.webpQuality, FormatParams {}.webpQuality);
    EXPECT_THROW(FormatParams::fromText("jpeg.quality=abc\n"), ie::Error);
    // A value that isn't a number, or a line with no "=", throws ie::Error instead of being
    // skipped.
    EXPECT_THROW(FormatParams::fromText("no equals sign\n"), ie::Error);
}

TEST(FormatParams, FileRoundTrip) {
    const std::string dir = vst::test::scratchDir("formatparams");
    FormatParams p;
    p.pngInterlace = true;
    p.saveToFile(dir + "/formatparams.dt");
    EXPECT_EQ(FormatParams::loadFromFile(dir + "/formatparams.dt"), p);
    EXPECT_THROW(FormatParams::loadFromFile(dir + "/missing.dt"), ie::Error);
}

// The struct's defaults and the clamps of normalize() follow the one table of ranges.
TEST(FormatParams, DefaultsAndClampsFollowTheTable) {
    namespace t = ie::io::format_param;
    const ie::io::FormatParams defaults;
    // Enum fields are cast to int so they can be checked against the table's defaultValue like the
    // integer fields.
    const std::pair<int, const ie::EffectParam&> fields[] = {
        { defaults.jpegQuality, t::jpegQuality }, { defaults.pngCompression, t::pngCompression },
        { defaults.tiffJpegQuality, t::tiffJpegQuality },
        { defaults.gifTransparentThreshold, t::gifTransparentThreshold },
        { defaults.gifFrameDelayMs, t::gifFrameDelayMs }, { defaults.webpQuality, t::webpQuality },
        { int(defaults.jpegSubsampling), t::jpegSubsampling },
        { int(defaults.tiffCompression), t::tiffCompression }
    };
    for (const auto& [value, param] : fields)
        EXPECT_EQ(value, int(param.defaultValue)) << param.id;
    ie::io::FormatParams wild;
    wild.jpegQuality = 500;
    wild.pngCompression = -3;
    wild.webpQuality = 101;
    // Values on either side of the range are clamped to its nearest end: 500 becomes the maximum
    // and -3 the minimum.
    wild.normalize();
    EXPECT_EQ(wild.jpegQuality, int(t::jpegQuality.max));
    EXPECT_EQ(wild.pngCompression, int(t::pngCompression.min));
    EXPECT_EQ(wild.webpQuality, int(t::webpQuality.max));
}

/*
 * Checks how a variant's settings are stored in its document's description as key=value pairs,
 * each ended by ";", and how they are read back. Saving writes the five known keys from the
 * variant's fields in a fixed order and keeps the later pairs. Reading takes a key only at the
 * start of a pair and uses its first occurrence. Absent keys keep their defaults, and a value that
 * is not an integer or boolean throws ie::Error.
 */
#include "imaging/Error.h"
#include "project/VariantParameters.h"

#include <gtest/gtest.h>

using namespace vst::project;

TEST(VariantParameters, TextRoundTrips) {
    Variant v;
    v.VersionName = "Sky %2 = blue";
    v.LayersResizeAspectRatio = 4;
    v.SnapToPos = true;
    v.LayersSnapDist = 33;
    v.document->dpiX = 300;
    // SnapToPos true is written as SnapToGrid=-1. The name's "%2" and " = " go out as they are,
    // since a value runs to the next ";".
    SaveProjectParametersIntoFileDescription(v);
    EXPECT_EQ(v.document->description,
        "VersionName=Sky %2 = blue;LockAspectRatio=4;SnapToGrid=-1;GridCellSize=33;DPI=300;");
    Variant back;
    back.document->description = v.document->description;
    ReadProjectParametersFromFileDescription(back);
    EXPECT_EQ(back.VersionName, v.VersionName);
    EXPECT_EQ(back.LayersResizeAspectRatio, 4);
    EXPECT_TRUE(back.SnapToPos);
    EXPECT_EQ(back.LayersSnapDist, 33);
    EXPECT_EQ(back.document->dpiX, 300);
    // The one DPI value sets both axes.
    EXPECT_EQ(back.document->dpiY, 300);
}

TEST(VariantParameters, TheRecordOfAnAiEditIsKeptAfterTheFive) {
    Variant v;
    v.VersionName = "Sky";
    v.document->description = "VersionName=Old; dark;DPI=96;AIEdit=recolor;AIPrompt1=a%3Bb;";
    // The old name holds a ";", so " dark" is left as a stray piece. The expected text drops it,
    // replaces DPI=96 with the variant's default 72, and keeps the two AI pairs after the five
    // keys exactly as they were.
    SaveProjectParametersIntoFileDescription(v);
    EXPECT_EQ(v.document->description,
        "VersionName=Sky;LockAspectRatio=2;SnapToGrid=0;GridCellSize=10;DPI=72;AIEdit=recolor;"
        "AIPrompt1=a%3Bb;");
}

TEST(VariantParameters, ReadingRules) {
    const Variant defaults;
    struct Case {
        const char* text;
        const char* name; // expected VersionName
        int dpi;
        bool snap;
    } cases[] = {
        // Only the name and the resolution: the rest stays as configured.
        { "VersionName=Sky;DPI=300;", "Sky", 300, false },
        // Keys count only at the start of a pair: the name's "DPI=" is not the DPI.
        { "VersionName=myDPI=x;", "myDPI=x", 72, false },
        { "xVersionName=Bad;VersionName=Good;", "Good", 72, false },
        { "VersionName=First;VersionName=Second;", "First", 72, false },
        { "VersionName=NoEnd", "", 72, false }, // no ";" after it: an empty value
        { "", "", 72, false },
        { "SnapToGrid=True;", "", 72, true },
        { "SnapToGrid=false;", "", 72, false },
        { "SnapToGrid=5;", "", 72, true },
        { "SnapToGrid=0;", "", 72, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Variant v;
        v.document->description = c.text;
        // A missing ";" after the name gives an empty name, not an error, unlike the numeric keys
        // below.
        ReadProjectParametersFromFileDescription(v);
        EXPECT_EQ(v.VersionName, c.name);
        EXPECT_EQ(v.document->dpiX, c.dpi);
        EXPECT_EQ(v.SnapToPos, c.snap);
        // None of the case texts names these two keys, so they must keep a default-built variant's
        // values.
        EXPECT_EQ(v.LayersSnapDist, defaults.LayersSnapDist);
        EXPECT_EQ(v.LayersResizeAspectRatio, defaults.LayersResizeAspectRatio);
    }
}

TEST(VariantParameters, NonNumbersStopTheLoad) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        { "DPI=abc;", "'abc' is not a valid integer value" },
        { "GridCellSize=;", "'' is not a valid integer value" },
        { "LockAspectRatio=1.5;", "'1.5' is not a valid integer value" },
        { "DPI=300", "'' is not a valid integer value" },
        { "SnapToGrid=yes;", "'yes' is not a valid boolean value" },
    };
    // Every text must throw. The message quotes the raw value, so "DPI=300" without its closing
    // ";" reports '' just as an empty value does.
    for (const auto& c : cases) {
        Variant v;
        v.document->description = c.text;
        try {
            ReadProjectParametersFromFileDescription(v);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const ie::Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

/*
 * Tests Document's undo history: named steps walked backward and forward, a cap on the number of
 * steps, steps that keep only a region or only changed pixels, and UndoTransaction and
 * RegionTransaction, which roll back unless committed. grey builds a one-layer document from a
 * filled Rgb24 bitmap, and bitmapOf hands out layer i's bitmap by reference, so tests paint
 * directly and record history only through explicit calls. stroke always reports a rectangle to
 * the RegionTransaction before painting it, so the transaction can keep the pixels as they were
 * before the change; the tests then check that undo and redo restore those bytes exactly.
 */
#include "document/Document.h"
#include "imaging/Error.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"

#include <gtest/gtest.h>

using namespace ie;

namespace {

// The document built here has its filled bitmap as layer 0, which the tests address by index.
Document grey(int w, int h, std::uint8_t v) {
    Bitmap b(w, h, PixelFormat::Rgb24);
    b.fill({ v, v, v, 255 });
    return Document(b);
}

Bitmap& bitmapOf(Document& d, int i) {
    // dynamic_cast to a reference throws std::bad_cast if layer i is not an image layer; writes
    // through the reference change the document without creating an undo step.
    return dynamic_cast<ImageLayer&>(d.layers().layer(i)).bitmap;
}

} // namespace

TEST(Document, UndoRedoWalkTheNamedSteps) {
    Document d = grey(8, 8, 0);
    for (int step = 1; step <= 3; ++step) {
        // Each step is saved before its fill, so step n holds red (n − 1) × 10; undoing step 3
        // brings back 20.
        d.saveUndo(QString("step %1").arg(step));
        bitmapOf(d, 0).fill({ std::uint8_t(step * 10), 0, 0, 255 });
    }
    EXPECT_EQ(d.undoStack().undoCount(), 3);
    EXPECT_EQ(d.undoStack().undoCaption(2), "step 3");
    d.undo();
    EXPECT_EQ(bitmapOf(d, 0).pixel(0, 0).r, 20);
    EXPECT_EQ(d.undoStack().redoCaption(0), "step 3");
    // undoTo(0) returns to the black start with all three steps redoable, and redoTo(0) here
    // redoes all of them, ending at 30.
    d.undoTo(0);
    EXPECT_EQ(bitmapOf(d, 0).pixel(0, 0).r, 0);
    EXPECT_EQ(d.undoStack().redoCount(), 3);
    d.redoTo(0);
    EXPECT_EQ(bitmapOf(d, 0).pixel(0, 0).r, 30);
    EXPECT_TRUE(d.isModified());
    // A new step clears the redo list.
    d.undo();
    // A new step after an undo clears the redo list, and redo() with nothing to redo throws Error.
    d.saveUndo("other");
    EXPECT_FALSE(d.canRedo());
    EXPECT_THROW(d.redo(), Error);
}

TEST(Document, LimitDropsTheOldestSteps) {
    Document d = grey(4, 4, 0);
    // Of 25 steps only 20 are kept; steps "0" to "4" are dropped, so the oldest caption is "5".
    for (int i = 0; i < 25; ++i)
        d.saveUndo(QString::number(i));
    EXPECT_EQ(d.undoStack().undoCount(), 20);
    EXPECT_EQ(d.undoStack().undoCaption(0), "5");
}

TEST(Document, RegionStepsKeepOnlyTheirRectangle) {
    Document d = grey(3000, 2000, 50);
    // The full 3000×2000 Rgb24 image is 18 MB, while this 200×200 region is 120,000 bytes, so
    // staying under 1 MiB shows that only the rectangle was kept.
    d.saveUndoRegion("Brush", 0, { 100, 100, 200, 200 });
    EXPECT_LT(d.undoStack().privateBytes(), std::size_t(1) << 20);
    bitmapOf(d, 0).fillRect({ 100, 100, 200, 200 }, { 255, 0, 0, 255 });
    d.undo();
    EXPECT_EQ(bitmapOf(d, 0).pixel(150, 150), (Rgba { 50, 50, 50, 255 }));
    d.redo();
    EXPECT_EQ(bitmapOf(d, 0).pixel(150, 150), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(bitmapOf(d, 0).pixel(50, 50), (Rgba { 50, 50, 50, 255 }));
    d.layers().add(std::make_unique<ImageLayer>(Bitmap(2, 2, PixelFormat::Rgb24)));
    // This rectangle reaches past the 2×2 layer's edge and is still accepted.
    EXPECT_NO_THROW(d.saveUndoRegion("x", 1, { 0, 0, 5, 5 }));
}

TEST(Document, TransactionRollsBackUnlessCommitted) {
    Document d = grey(4, 4, 7);
    {
        // Without commit, leaving the scope restores both the pixels and the empty selection, and
        // records no step.
        UndoTransaction t(d, "Fill");
        bitmapOf(d, 0).fill({ 1, 1, 1, 255 });
        d.selection().selectAll();
    }
    EXPECT_EQ(bitmapOf(d, 0).pixel(0, 0).r, 7);
    EXPECT_TRUE(d.selection().isEmpty());
    EXPECT_FALSE(d.canUndo());
    {
        UndoTransaction t(d, "Fill");
        bitmapOf(d, 0).fill({ 1, 1, 1, 255 });
        t.commit();
    }
    EXPECT_EQ(bitmapOf(d, 0).pixel(0, 0).r, 1);
    EXPECT_EQ(d.undoStack().undoCaption(0), "Fill");
    d.undo();
    EXPECT_EQ(bitmapOf(d, 0).pixel(0, 0).r, 7);
}

TEST(Document, AssignCopiesEverythingButHistory) {
    Document a = grey(5, 5, 9);
    // assign copies the description, the dpi and the pixels but not the history, and the copied
    // bitmap is separate: painting b leaves a at 9.
    a.description = "VersionName=Sky;";
    a.dpiX = 300;
    a.saveUndo("x");
    Document b;
    b.assign(a);
    EXPECT_EQ(b.description, a.description);
    EXPECT_EQ(b.dpiX, 300);
    EXPECT_FALSE(b.canUndo());
    bitmapOf(b, 0).fill({ 0, 0, 0, 255 });
    EXPECT_EQ(bitmapOf(a, 0).pixel(0, 0).r, 9);
}

namespace {

// Paints a rectangle the way a stroke does: the transaction hears of it first.
void stroke(Document& d, RegionTransaction& t, const Rect& r, std::uint8_t v) {
    t.touch(d.layers().layer(0).id, r);
    bitmapOf(d, 0).fillRect(r, { v, std::uint8_t(255 - v), 0, 255 });
}

} // namespace

TEST(Document, RegionTransactionRecordsOneStepThatUndoesTheExactBytes) {
    Document d = grey(500, 400, 40);
    // One distinct pixel inside the stroked area makes an undo that merely refilled grey fail
    // samePixels.
    bitmapOf(d, 0).setPixel(130, 130, { 1, 2, 3, 255 });
    const Bitmap before = bitmapOf(d, 0);
    {
        RegionTransaction t(d, "Brush");
        // Overlapping areas of one stroke, one of them reaching over the edge.
        stroke(d, t, { 100, 100, 50, 50 }, 200);
        stroke(d, t, { 120, 120, 50, 50 }, 90);
        // This 50×50 rectangle at (480, 380) runs past the 500×400 layer's right and bottom edges.
        stroke(d, t, { 480, 380, 50, 50 }, 10);
        EXPECT_TRUE(t.commit());
    }
    ASSERT_EQ(d.undoStack().undoCount(), 1);
    EXPECT_EQ(d.undoStack().undoCaption(0), "Brush");
    EXPECT_TRUE(d.isModified());
    const Bitmap after = bitmapOf(d, 0);
    d.undo();
    EXPECT_TRUE(bitmapOf(d, 0).samePixels(before));
    d.redo();
    EXPECT_TRUE(bitmapOf(d, 0).samePixels(after));
}

TEST(Document, RegionTransactionRollsBackAndRecordsNothingWhenLeftOrEmpty) {
    Document d = grey(300, 300, 40);
    const Bitmap before = bitmapOf(d, 0);
    {
        RegionTransaction t(d, "Brush");
        stroke(d, t, { 10, 10, 100, 100 }, 200);
    } // left uncommitted: Esc or an exception
    // Left without commit, the transaction restores the pixels on destruction.
    EXPECT_TRUE(bitmapOf(d, 0).samePixels(before));
    {
        RegionTransaction t(d, "Brush");
        stroke(d, t, { 10, 10, 100, 100 }, 200);
        // After rollBack, commit returns false and records nothing.
        t.rollBack();
        EXPECT_FALSE(t.commit());
    }
    EXPECT_TRUE(bitmapOf(d, 0).samePixels(before));
    {
        RegionTransaction t(d, "Brush");
        // The rectangle ends at (−40, −40), entirely outside the layer, so there is nothing to
        // record.
        t.touch(d.layers().layer(0).id, { -50, -50, 10, 10 }); // outside the layer
        EXPECT_FALSE(t.commit());
    }
    EXPECT_FALSE(d.canUndo());
    EXPECT_FALSE(d.isModified());
    // Only image layers can be touched.
    d.layers().add(std::make_unique<ShapeLayer>());
    RegionTransaction t(d, "Brush");
    // Touching a shape layer throws Error.
    EXPECT_THROW(t.touch(d.layers().layer(1).id, { 0, 0, 5, 5 }), Error);
}

TEST(Document, RegionStepsKeepOnlyTheTilesTheStrokeCrossed) {
    Document d = grey(4000, 3000, 40);
    RegionTransaction t(d, "Brush");
    // A horizontal stroke 200 pixels high across the whole width.
    for (int x = 0; x < 4000; x += 20)
        stroke(d, t, { x, 1000, 200, 200 }, 200);
    // 4000 × 200 pixels × 3 bytes is 2,400,000 bytes; the transaction may keep twice that while it
    // is open, and the committed step at most 3,000,000.
    const std::size_t touched = std::size_t(4000) * 200 * 3;
    EXPECT_LE(t.keptBytes(), 2 * touched);
    t.commit();
    // The step keeps the changed band, not the whole tiles it lies in.
    EXPECT_LE(d.undoStack().privateBytes(), touched * 5 / 4);
    // Touching pixels without changing them records nothing.
    RegionTransaction same(d, "Brush");
    same.touch(d.layers().layer(0).id, { 0, 0, 500, 500 });
    // Pixels touched but left unchanged make commit return false, so the step count stays at 1.
    EXPECT_FALSE(same.commit());
    EXPECT_EQ(d.undoStack().undoCount(), 1);
}

TEST(Document, ARegionStepKeepsTheChangedRunsOfEachRowAndUndoesExactly) {
    // A one-pixel diagonal line crosses ten tiles: only its pixels are kept, not ten tiles'
    // bounding boxes. Formats with an alpha plane and of less than a byte a pixel included.
    struct Case {
        PixelFormat format;
        bool alphaPlane;
        // Each case gives a pixel format, whether an alpha plane is added, and the byte limit for
        // the step.
        std::size_t atMost; // bytes the step may keep
    };
    const Case cases[] = {
        { PixelFormat::Rgb24, false, 8000 }, { PixelFormat::Rgb24, true, 9000 },
        { PixelFormat::Gray8, false, 6000 }, { PixelFormat::Bw1, false, 64 << 10 }, // whole tiles
    };
    for (const Case& c : cases) {
        // The 640 pixels of the diagonal take 1920 bytes in Rgb24; the limits leave room for the
        // overhead of keeping runs, while Bw1 may keep whole tiles up to 64 KiB.
        Bitmap b(640, 640, c.format);
        b.fill({ 40, 40, 40, 255 });
        if (c.alphaPlane) b.addAlphaPlane(200);
        Document d(b);
        const Bitmap before = bitmapOf(d, 0);
        {
            RegionTransaction t(d, "Brush");
            for (int i = 0; i < 640; ++i) {
                t.touch(d.layers().layer(0).id, { i, i, 1, 1 });
                bitmapOf(d, 0).setPixel(i, i, { 250, 250, 250, 255 });
            }
            ASSERT_TRUE(t.commit());
        }
        // A label of the format's number plus "+alpha", so a failure names its case.
        const std::string at = std::to_string(int(c.format)) + (c.alphaPlane ? "+alpha" : "");
        EXPECT_LE(d.undoStack().privateBytes(), c.atMost) << at;
        const Bitmap after = bitmapOf(d, 0);
        d.undo();
        EXPECT_TRUE(bitmapOf(d, 0).samePixels(before)) << at;
        d.redo();
        EXPECT_TRUE(bitmapOf(d, 0).samePixels(after)) << at;
    }
}

/*
 * Tests the helpers behind the undo history list. historyEntries lists a start caption, then the
 * undo captions, then the redo captions. historyListEdit works out the smallest change that turns
 * the shown rows into the wanted ones, and moveToHistoryEntry undoes or redoes until a chosen
 * entry is current. AddPropsEditedRecordToHistory folds a run of property edits into one undo
 * step. EditedDocument keeps an edit counter in a pixel, so each history position can be checked
 * from the pixels.
 */
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "project/HistoryList.h"
#include "project/PropertyEditHistory.h"

#include <gtest/gtest.h>

using namespace vst::project;

namespace {

// A 4 x 1 document whose pixel 0 holds the number of edits made so far.
struct EditedDocument {
    // Built from a 4 x 1 opaque black Rgb24 bitmap, so the red channel of pixel 0 starts at 0.
    ie::Document doc { []() {
        ie::Bitmap b(4, 1, ie::PixelFormat::Rgb24);
        b.fill(ie::Rgba { 0, 0, 0, 255 });
        return b;
    }() };

    // The undo step is saved before the pixel changes, so it holds the state before this edit and
    // undoing it lowers the counter by one. The uint8 counter wraps after 255 edits.
    void edit(const QString& caption) {
        doc.saveUndo(caption);
        auto& layer = dynamic_cast<ie::ImageLayer&>(doc.layers().layer(0));
        const std::uint8_t n = layer.bitmap.pixel(0, 0).r;
        layer.bitmap.setPixel(0, 0, { std::uint8_t(n + 1), 0, 0, 255 });
    }
    // After moving to history entry k, this returns k.
    int edits() const {
        return dynamic_cast<const ie::ImageLayer&>(doc.layers().layer(0)).bitmap.pixel(0, 0).r;
    }
};

} // namespace

// After three edits and two undos the list still shows every caption: "Start", then "Brush" (the
// current entry), then the redoable "Fill" and "Text".
TEST(HistoryList, EntriesRunFromStartThroughUndoToRedo) {
    EditedDocument d;
    EXPECT_EQ(historyEntries(d.doc.undoStack(), "Start"), QStringList { "Start" });
    for (const char* c : { "Brush", "Fill", "Text" })
        d.edit(c);
    d.doc.undo();
    d.doc.undo();
    EXPECT_EQ(historyEntries(d.doc.undoStack(), "Start"),
        QStringList({ "Start", "Brush", "Fill", "Text" }));
    EXPECT_EQ(d.doc.undoStack().undoCount(), 1); // the current entry is "Brush"
}

// removeFrom is where extra shown rows are cut, or the shown size when none are cut. append holds
// the wanted rows beyond the shown ones, and replace lists indexes within both lists whose text
// differs, so "Start,A,B" to "Start,A,C" replaces row 2 and removes nothing.
TEST(HistoryList, EditTouchesOnlyWhatDiffers) {
    struct Case {
        QStringList shown, wanted;
        qsizetype removeFrom;
        QStringList append;
        std::vector<qsizetype> replace;
    } cases[] = {
        { { "Start", "A" }, { "Start", "A", "B" }, 2, { "B" }, {} },
        { { "Start", "A", "B" }, { "Start" }, 1, {}, {} },
        { { "Start", "A", "B" }, { "Start", "A", "C" }, 3, {}, { 2 } },
        { { "Start", "A" }, { "Begin", "A" }, 2, {}, { 0 } },
        { {}, { "Start" }, 0, { "Start" }, {} },
    };
    for (const Case& c : cases) {
        const HistoryListEdit e = historyListEdit(c.shown, c.wanted);
        EXPECT_EQ(e.removeFrom, c.removeFrom) << c.wanted.join(",").toStdString();
        EXPECT_EQ(e.append, c.append) << c.wanted.join(",").toStdString();
        EXPECT_EQ(e.replace, c.replace) << c.wanted.join(",").toStdString();
    }
}

TEST(HistoryList, MovingToAnEntryUndoesOrRedoesUpToIt) {
    EditedDocument d;
    for (const char* c : { "A", "B", "C" })
        d.edit(c);
    // Entry 3 is already current after three edits, so nothing moves and the call returns false.
    EXPECT_FALSE(moveToHistoryEntry(d.doc, 3)); // already there
    EXPECT_TRUE(moveToHistoryEntry(d.doc, 0));
    EXPECT_EQ(d.edits(), 0);
    EXPECT_EQ(d.doc.undoStack().redoCount(), 3);
    EXPECT_TRUE(moveToHistoryEntry(d.doc, 2));
    EXPECT_EQ(d.edits(), 2);
    EXPECT_EQ(d.doc.undoStack().redoCaption(0), "C");
    EXPECT_TRUE(moveToHistoryEntry(d.doc, 1));
    EXPECT_EQ(d.edits(), 1);
    // An index past the end is clamped to the last entry and redoes all three edits.
    EXPECT_TRUE(moveToHistoryEntry(d.doc, 99)); // past the end: the last entry
    EXPECT_EQ(d.edits(), 3);
    EXPECT_EQ(historyEntries(d.doc.undoStack(), "Start"), QStringList({ "Start", "A", "B", "C" }));
}

// Only the first call of a run records a step and returns true. The next two return false and add
// nothing, leaving one undo step, and the document counts as modified.
TEST(PropertyEditHistory, EditsInARowMakeOneStep) {
    const QString props = "Edit Layer Properties";
    EditedDocument d;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AddPropsEditedRecordToHistory(d.doc, props), i == 0);
    EXPECT_TRUE(d.doc.isModified());
    EXPECT_EQ(d.doc.undoStack().undoCount(), 1);

    // The "Brush" edit breaks the run, so the next property call records a new step.
    EditedDocument e;
    AddPropsEditedRecordToHistory(e.doc, props);
    e.edit("Brush");
    AddPropsEditedRecordToHistory(e.doc, props);
    EXPECT_EQ(historyEntries(e.doc.undoStack(), "Start"),
        QStringList({ "Start", props, "Brush", props }));
}

// The run's single step holds the state from before its first call. One undo therefore restores
// both opacities to 1.0, even though layer 0 changed after the second call.
TEST(PropertyEditHistory, OneUndoRestoresEveryLayerTheRunChanged) {
    const QString props = "Edit Layer Properties";
    EditedDocument d;
    d.doc.layers().add(std::make_unique<ie::ImageLayer>(ie::Bitmap(2, 2, ie::PixelFormat::Rgb24)));
    AddPropsEditedRecordToHistory(d.doc, props);
    d.doc.layers().layer(1).opacity = 0.5;
    AddPropsEditedRecordToHistory(d.doc, props);
    d.doc.layers().layer(0).opacity = 0.25;
    d.doc.undo();
    EXPECT_DOUBLE_EQ(d.doc.layers().layer(0).opacity, 1.0);
    EXPECT_DOUBLE_EQ(d.doc.layers().layer(1).opacity, 1.0);
}

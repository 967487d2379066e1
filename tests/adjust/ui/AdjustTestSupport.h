// The main window with one photo open and the adjustment dialogs answered by the test.
#pragma once

#include "PanelsTestSupport.h"

#include "adjust/ui/AdjustController.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"

#include <QAction>

namespace adjust_ui {

// Fixture over the panels test whose controller never opens a real previews dialog: a recorder
// stands in for it, and the test decides the outcome by setting `answer` before it triggers a
// command.
class AdjustTest : public panels::PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // Each call records the picture and the request it was given, then returns whatever
        // `answer` holds at that moment, so one test can give different answers to successive
        // commands.
        controller().runPreviews
            = [this](const ie::Bitmap& picture, const vst::adjust::PreviewsRequest& request) {
                  shownPictures.push_back(picture);
                  shownRequests.push_back(request);
                  return answer;
              };
    }

    vst::adjust::AdjustController& controller() { return form->adjustments(); }
    ie::Document& doc() { return active()->document(); }
    ie::Bitmap& bitmapOf(int layer) {
        return static_cast<ie::ImageLayer&>(doc().layers().layer(layer)).bitmap;
    }
    void trigger(const char* action) { form->action(action)->trigger(); }
    QString lastUndoCaption() {
        const auto& undo = doc().undoStack();
        // Reads only the newest step, at index undoCount() - 1; with no undo steps it gives an
        // empty string instead.
        return undo.undoCount() ? undo.undoCaption(undo.undoCount() - 1) : QString();
    }

    /// What the previews dialog answers (none: Cancel).
    std::optional<ie::ImageEffect> answer;
    // Both grow by one per dialog call and the fixture never clears them, so their sizes count the
    // calls made during a whole test.
    std::vector<ie::Bitmap> shownPictures;
    std::vector<vst::adjust::PreviewsRequest> shownRequests;
};

} // namespace adjust_ui

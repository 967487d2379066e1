// Answers the message boxes of the project widget tests from a queue and remembers them.
#pragma once

#include "app/ui/MessageDlg.h"

#include <deque>
#include <vector>

namespace vst::test {

/// Each box takes the next queued answer (Cancel when none is left) and is kept in `shown`.
class ScriptedPresenter : public app::MessagePresenter {
public:
    int present(const app::MessageRequest& r) override {
        shown.push_back(r);
        if (answers.empty()) return app::mrCancel;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> answers;
    std::vector<app::MessageRequest> shown;
};

} // namespace vst::test

// Answers the message boxes of the widget tests from a queue and remembers them.
#pragma once

#include "app/ui/MessageDlg.h"

#include <QStringList>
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
    /// The texts of the boxes shown, in order.
    QStringList texts() const {
        QStringList out;
        for (const app::MessageRequest& r : shown)
            out << r.text;
        return out;
    }
    std::deque<int> answers;
    std::vector<app::MessageRequest> shown;
};

} // namespace vst::test

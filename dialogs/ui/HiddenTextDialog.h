// The hidden text dialog: reads the text hidden in the active variant's background layer and
// writes the memo into it.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vst::project {
class VariantView;
}

namespace vst::dialogs {

/// Created for each use. Works on the variant it was made for.
class TfrmHiddenText : public QDialog {
public:
    TfrmHiddenText(project::VariantView& view, QWidget* parent = nullptr);

    /// "Read": the hidden text into the memo, or a message when the image holds none.
    void Button1Click();
    /// "Write": the memo into the image as one undo step; refused when it does not fit.
    void Button2Click();

    /// Called after a write changed the variant.
    std::function<void()> onChanged;

    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;

private:
    project::VariantView& m_view;
};

} // namespace vst::dialogs

// The preset text dialog: the presets of one AI category, one per line.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vst::ai::ui {

/// Modal; its Tag is the result: 1 after OK, 0 otherwise.
class TformAIPresetContent : public QDialog {
public:
    explicit TformAIPresetContent(QWidget* parent = nullptr);

    int Tag = 0;
    QString strCurrAICategoryName;
    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;

    void FormShow();
    /// FormShow, then the modal loop; returns Tag.
    int ShowModal();
    /// The memo's text as typed, lines joined by CR LF.
    QString presetText() const;
    /// Called once the dialog is up (tests drive it from here).
    std::function<void(TformAIPresetContent&)> onShown;
};

} // namespace vst::ai::ui

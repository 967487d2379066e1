// The AI dialog: the input page of each edit, the progress page with its log, the checks of OK,
// and the live preview of the extend offsets.
#pragma once

#include "ai/AiCommand.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace vst::ai::ui {

/// One modal dialog for every AI edit, kept for the whole run. Its Tag is the result: 0 closed
/// or cancelled, 1 OK with valid input or a result check due.
class TFormAIProgress : public QDialog {
public:
    /// The largest offset the service takes on any side.
    static constexpr int kMaxOffset = 2000;

    explicit TFormAIProgress(QWidget* parent = nullptr);

    int Tag = 0;
    int PrevAddLeft = 0, PrevAddTop = 0, PrevAddRight = 0, PrevAddBottom = 0;
    bool SkipChange = false;

    QPushButton* btGo;
    QPushButton* btClose;
    QStackedWidget* CardPanel1;
    QWidget* CardRecolor;
    QWidget* CardReplaceByDescription;
    QWidget* CardReplaceSelection;
    QWidget* CardReplaceBackground;
    QWidget* CardOutpaint;
    QWidget* CardUpscale;
    QWidget* CardProgress;
    QLabel *lblRecolor, *Label5, *lblReplaceByDescription, *Label6, *lblReplaceSelection;
    QLabel *lblReplaceBackground, *lblOutpaint, *Label1, *Label2, *Label3, *Label4;
    QLabel *lblUpscale, *Label7, *Label8, *Label9, *lblProgress;
    QPlainTextEdit *Memo1, *Memo2, *Memo3, *Memo4, *Memo5, *Memo6, *Memo7, *Memo8;
    QLineEdit *edTop, *edLeft, *edRight, *edBottom;
    QComboBox* ComboBox1;
    QWidget* Panel3;
    /// "Put the result in a new variant", on the input pages.
    QCheckBox* cbResultInNewVariant;

    /// FormShow, then the modal loop; returns Tag.
    int ShowModal();
    void FormShow();
    void btGoClick();
    void btCloseClick();
    void edTopChange();
    void ComboBox1Change();
    /// A result check is due: Tag = 1 and close.
    void TimerCheckResultTimer();

    /// Selects the page of `page`, enables OK, Cancel as the close button's caption.
    void prepareInputPage(AiInputPage page, const QString& caption);
    /// Selects the progress page titled `title` + "...", OK disabled, "Close"; `owner` is the
    /// request whose result checks this showing honours.
    void prepareProgressPage(const QString& title, QObject* owner);
    /// The request whose progress page is up; null on an input page or when closed.
    QObject* progressOwner() const { return isVisible() ? m_progressOwner.data() : nullptr; }
    /// The inputs of the current input page, texts as the controls hold them (CR LF).
    AiDialogInputs inputs() const;
    /// Appends a line to the log.
    void appendLog(const QString& text);

    /// The extend page's offsets to show around the image (all 0: none).
    std::function<void(int left, int top, int right, int bottom)> onOutpaintPreview;
    /// Called each time the dialog has been shown modally (tests drive it from here).
    std::function<void(TFormAIProgress&)> onShown;

    void done(int result) override;

private:
    QPointer<QObject> m_progressOwner;
};

} // namespace vst::ai::ui

/*
 * Builds the AI edit dialog as a stack of pages: one input page per edit kind (recolor, replace by
 * description, replace selection, replace background, extend offsets, upscale) and a progress page
 * with a read-only log. prepareInputPage or prepareProgressPage picks the page before ShowModal,
 * which resets the fields and returns Tag: 1 after a validated Go or a result-check timer, 0 after
 * Close or Cancel. inputs reads the current page's fields afterwards. The progress page records an
 * owner that the senders' timers compare before closing the dialog, and closing or switching to an
 * input page clears it.
 */
#include "TFormAIProgress.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace vst::ai::ui {

using app::Translate;

namespace {

// A label text ending in ":" over the reminder that the service reads English only.
QString englishOnly(const char* text) {
    return Translate(text) + ":\n" + Translate("Only English language accepted!");
}

QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    // Tab moves focus to the next field instead of typing a tab character.
    m->setTabChangesFocus(true);
    return m;
}

QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// A page with labelled memos stacked; the last memo takes the remaining height.
QWidget* memoPage(QStackedWidget* stack, const char* name,
    std::initializer_list<std::pair<QLabel*, QPlainTextEdit*>> rows, int firstMemoHeight = 0) {
    auto* page = new QWidget(stack);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    int i = 0;
    for (const auto& [l, m] : rows) {
        l->setParent(page);
        m->setParent(page);
        // Only a page with several rows fixes its first memo's height; a fixed memo gets no
        // stretch, so the other memos share the rest of the height.
        if (i++ == 0 && firstMemoHeight > 0 && rows.size() > 1) m->setFixedHeight(firstMemoHeight);
        l->setAccessibleName(l->objectName());
        m->setAccessibleName(m->objectName());
        layout->addWidget(l);
        layout->addWidget(m, m->maximumHeight() < QWIDGETSIZE_MAX ? 0 : 1);
    }
    stack->addWidget(page);
    return page;
}

QString memoText(const QPlainTextEdit* m) {
    // Fields hand out their text with CRLF line ends: "a\nb" becomes "a\r\nb".
    return m->toPlainText().replace('\n', "\r\n");
}

// The offset of an edit: -1 when it is not a whole number from 0 to the largest offset.
int offsetOf(const QLineEdit* edit) {
    bool ok = false;
    const int v = edit->text().toInt(&ok, 10);
    // Empty text, negative numbers such as "-5", non-digits and values over kMaxOffset all give
    // -1; "0" gives 0.
    return ok && v >= 0 && v <= TFormAIProgress::kMaxOffset ? v : -1;
}

struct UpscaleRow {
    const char* item;
    const char* description;
    bool describesImage;
};
// The rows follow the combo's order, and inputs turns the combo index into UpscaleType by that
// same order; describesImage shows or hides the image description field.
constexpr std::array<UpscaleRow, 3> kUpscaleTypes { {
    { "Conservative", "Preserve the image integrity with minimal modifications", true },
    { "Creative", "Apply significant reinterpretation for good quality", true },
    { "Fast", "Process image quickly", false },
} };

} // namespace

TFormAIProgress::TFormAIProgress(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , btGo(new QPushButton(this))
    , btClose(new QPushButton(this))
    , CardPanel1(new QStackedWidget(this))
    , lblRecolor(label(this, "lblRecolor"))
    , Label5(label(this, "Label5"))
    , lblReplaceByDescription(label(this, "lblReplaceByDescription"))
    , Label6(label(this, "Label6"))
    , lblReplaceSelection(label(this, "lblReplaceSelection"))
    , lblReplaceBackground(label(this, "lblReplaceBackground"))
    , lblOutpaint(label(this, "lblOutpaint"))
    , Label1(label(this, "Label1"))
    , Label2(label(this, "Label2"))
    , Label3(label(this, "Label3"))
    , Label4(label(this, "Label4"))
    , lblUpscale(label(this, "lblUpscale"))
    , Label7(label(this, "Label7"))
    , Label8(label(this, "Label8"))
    , Label9(label(this, "Label9"))
    , lblProgress(label(this, "lblProgress"))
    , Memo1(memo(this, "Memo1"))
    , Memo2(memo(this, "Memo2"))
    , Memo3(memo(this, "Memo3"))
    , Memo4(memo(this, "Memo4"))
    , Memo5(memo(this, "Memo5"))
    , Memo6(memo(this, "Memo6"))
    , Memo7(memo(this, "Memo7"))
    , Memo8(memo(this, "Memo8"))
    , edTop(new QLineEdit("0", this))
    , edLeft(new QLineEdit("0", this))
    , edRight(new QLineEdit("0", this))
    , edBottom(new QLineEdit("0", this))
    , ComboBox1(new QComboBox(this))
    , Panel3(new QWidget(this))
    , cbResultInNewVariant(new QCheckBox(this)) {
    setObjectName("FormAIProgress");
    resize(545, 275);
    setMinimumSize(545, 275);
    btGo->setObjectName("btGo");
    btClose->setObjectName("btClose");
    CardPanel1->setObjectName("CardPanel1");

    // Pages are added in this order: recolor, replace by description, replace selection, replace
    // background, extend, upscale, progress. memoPage moves the labels and memos created above
    // onto their pages.
    CardRecolor
        = memoPage(CardPanel1, "CardRecolor", { { lblRecolor, Memo2 }, { Label5, Memo3 } }, 46);
    CardReplaceByDescription = memoPage(CardPanel1, "CardReplaceByDescription",
        { { lblReplaceByDescription, Memo4 }, { Label6, Memo5 } }, 46);
    CardReplaceSelection
        = memoPage(CardPanel1, "CardReplaceSelection", { { lblReplaceSelection, Memo6 } });
    CardReplaceBackground
        = memoPage(CardPanel1, "CardReplaceBackground", { { lblReplaceBackground, Memo7 } });

    CardOutpaint = new QWidget(CardPanel1);
    CardOutpaint->setObjectName("CardOutpaint");
    auto* outpaint = new QVBoxLayout(CardOutpaint);
    outpaint->addWidget(lblOutpaint);
    auto* grid = new QGridLayout();
    auto* picture = new QFrame(CardOutpaint);
    picture->setObjectName("shpImage");
    picture->setStyleSheet("#shpImage { border: 1px solid white; }");
    picture->setMinimumSize(120, 60);
    // Each offset cell is a label over a narrow edit, and every edit's change goes to edTopChange.
    const auto offsetCell = [&](QLabel* l, QLineEdit* e, const char* name, int row, int col) {
        e->setObjectName(name);
        e->setAccessibleName(name);
        e->setMaximumWidth(70);
        auto* cell = new QVBoxLayout();
        cell->addWidget(l, 0, Qt::AlignHCenter);
        cell->addWidget(e, 0, Qt::AlignHCenter);
        grid->addLayout(cell, row, col, Qt::AlignCenter);
        connect(e, &QLineEdit::textChanged, this, [this] { edTopChange(); });
    };
    // The grid puts Top above, Left and Right beside and Bottom below the framed picture at its
    // centre.
    offsetCell(Label1, edTop, "edTop", 0, 1);
    offsetCell(Label2, edLeft, "edLeft", 1, 0);
    offsetCell(Label3, edRight, "edRight", 1, 2);
    offsetCell(Label4, edBottom, "edBottom", 2, 1);
    grid->addWidget(picture, 1, 1);
    outpaint->addLayout(grid, 1);
    CardPanel1->addWidget(CardOutpaint);

    CardUpscale = new QWidget(CardPanel1);
    CardUpscale->setObjectName("CardUpscale");
    auto* upscale = new QVBoxLayout(CardUpscale);
    upscale->addWidget(lblUpscale);
    auto* typeRow = new QHBoxLayout();
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setAccessibleName("ComboBox1");
    typeRow->addWidget(Label8);
    typeRow->addWidget(ComboBox1);
    typeRow->addWidget(Label9, 1);
    upscale->addLayout(typeRow);
    Panel3->setObjectName("Panel3");
    auto* description = new QVBoxLayout(Panel3);
    description->setContentsMargins(0, 0, 0, 0);
    description->addWidget(Label7);
    description->addWidget(Memo8, 1);
    upscale->addWidget(Panel3, 1);
    CardPanel1->addWidget(CardUpscale);
    // A type change updates the description text and whether the image description field shows.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });

    CardProgress = memoPage(CardPanel1, "CardProgress", { { lblProgress, Memo1 } });
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    cbResultInNewVariant->setObjectName("cbResultInNewVariant");
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(cbResultInNewVariant);
    buttons->addStretch(1);
    buttons->addWidget(btGo);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CardPanel1, 1);
    layout->addLayout(buttons);
    // No button reacts to Enter, so Enter inside a memo or edit does not submit the page.
    btGo->setDefault(false);
    btGo->setAutoDefault(false);
    btClose->setAutoDefault(false);
    connect(btGo, &QPushButton::clicked, this, [this] { btGoClick(); });
    connect(btClose, &QPushButton::clicked, this, [this] { btCloseClick(); });
}

int TFormAIProgress::ShowModal() {
    FormShow();
    if (onShown) QTimer::singleShot(0, this, [this] { onShown(*this); });
    exec();
    // The result is Tag, not exec's code: 1 after Go or a result check, 0 otherwise.
    return Tag;
}

void TFormAIProgress::FormShow() {
    // Tag starts at 0, so closing by any other path than Go or the timer reads as cancelled.
    Tag = 0;
    btGo->setText(Translate("OK"));
    // Input pages take their title from prepareInputPage's caption instead.
    if (CardPanel1->currentWidget() == CardProgress)
        setWindowTitle(Translate("Image Processing with AI"));
    lblOutpaint->setText(Translate("Specify offsets for each side of the image") + ":");
    Label1->setText(Translate("Top (pixels)") + ":");
    Label2->setText(Translate("Left (pixels)") + ":");
    Label3->setText(Translate("Right (pixels)") + ":");
    Label4->setText(Translate("Bottom (pixels)") + ":");
    lblRecolor->setText(englishOnly("Describe what object must be found (example: Lighthouse)"));
    Label5->setText(
        englishOnly("Describe how the object must be recolored (example: Lighthouse in pink)"));
    lblReplaceBackground->setText(englishOnly("Describe new background"));
    lblReplaceByDescription->setText(lblRecolor->text());
    Label6->setText(englishOnly("Specify what should replace the found object (example: Church)"));
    lblReplaceSelection->setText(
        englishOnly("Specify what the selected area should be replaced with"));
    lblUpscale->setText(Translate("Select what type of upscaling do you want to apply") + ":");
    Label7->setText(englishOnly("Description of original image"));
    Label8->setText(Translate("Type") + ":");
    cbResultInNewVariant->setText(Translate("Put the result in a new variant"));
    // The new-variant choice is offered only on input pages.
    cbResultInNewVariant->setVisible(CardPanel1->currentWidget() != CardProgress);

    // The offsets return to 0 with edTopChange muted, and the remembered values with them, so the
    // first real offset reaches the preview.
    PrevAddLeft = PrevAddTop = PrevAddRight = PrevAddBottom = 0;
    SkipChange = true;
    for (QLineEdit* e : { edTop, edLeft, edRight, edBottom })
        e->setText("0");
    // The chosen upscale type survives the refill; signals are blocked so clearing and refilling
    // run no change handler, and one explicit ComboBox1Change then updates the description. On the
    // first show there is no current index, so the first type is selected.
    const int remembered = ComboBox1->currentIndex();
    ComboBox1->blockSignals(true);
    ComboBox1->clear();
    for (const UpscaleRow& row : kUpscaleTypes)
        ComboBox1->addItem(QString::fromLatin1(row.item));
    ComboBox1->setCurrentIndex(remembered < 0 ? 0 : remembered);
    ComboBox1->blockSignals(false);
    ComboBox1Change();
    SkipChange = false;
    // Every input memo is emptied on each show; the log memo keeps its lines.
    for (QPlainTextEdit* m : { Memo2, Memo3, Memo4, Memo5, Memo6, Memo7, Memo8 })
        m->clear();
}

void TFormAIProgress::ComboBox1Change() {
    const int i = ComboBox1->currentIndex();
    // Guards the -1 index of an empty combo.
    if (i < 0 || i >= int(kUpscaleTypes.size())) return;
    Label9->setText(Translate(kUpscaleTypes[std::size_t(i)].description));
    Panel3->setVisible(kUpscaleTypes[std::size_t(i)].describesImage);
}

void TFormAIProgress::btGoClick() {
    const QWidget* page = CardPanel1->currentWidget();
    const auto filled = [](const QPlainTextEdit* m) { return !m->toPlainText().isEmpty(); };
    const char* problem = nullptr;
    // The checks depend on the page; the upscale and progress pages accept Go as they are. On a
    // failure the warning shows and the dialog stays open with Tag 0.
    if (page == CardOutpaint) {
        bool any = false;
        // An invalid offset counts as unset; at least one offset must be above 0.
        for (const QLineEdit* e : { edTop, edLeft, edRight, edBottom })
            any |= offsetOf(e) > 0;
        if (!any) problem = "At least one offset value must be set.";
    } else if (page == CardRecolor) {
        if (!filled(Memo2) || !filled(Memo3)) problem = "Both text fields must be filled in.";
    } else if (page == CardReplaceByDescription) {
        if (!filled(Memo4) || !filled(Memo5)) problem = "Both text fields must be filled in.";
    } else if (page == CardReplaceSelection) {
        if (!filled(Memo6)) problem = "The text field must be filled in.";
    } else if (page == CardReplaceBackground) {
        if (!filled(Memo7)) problem = "The text field must be filled in.";
    }
    if (problem) {
        app::TranslatedMessageDlg(Translate(problem), app::TMsgDlgType::mtWarning, app::mbOK);
        return;
    }
    Tag = 1;
    done(QDialog::Accepted);
}

void TFormAIProgress::btCloseClick() {
    // Tag stays 0, so ShowModal reports a cancel.
    done(QDialog::Rejected);
}

void TFormAIProgress::TimerCheckResultTimer() {
    // Ends the modal loop as a validated Go does, without checking any field.
    Tag = 1;
    done(QDialog::Accepted);
}

void TFormAIProgress::edTopChange() {
    if (SkipChange) return;
    const int l = offsetOf(edLeft), r = offsetOf(edRight);
    const int t = offsetOf(edTop), b = offsetOf(edBottom);
    // Any invalid offset disables Go and leaves the preview and the remembered values as they
    // were.
    if (l < 0 || r < 0 || t < 0 || b < 0) {
        btGo->setEnabled(false);
        return;
    }
    // The preview hears only of real changes: with all offsets at 0, changing Left to 50 sends
    // (50, 0, 0, 0), while "05" after "5" sends nothing.
    if (l != PrevAddLeft || t != PrevAddTop || r != PrevAddRight || b != PrevAddBottom) {
        if (onOutpaintPreview) onOutpaintPreview(l, t, r, b);
    }
    PrevAddLeft = l, PrevAddTop = t, PrevAddRight = r, PrevAddBottom = b;
    btGo->setEnabled(true);
}

void TFormAIProgress::done(int result) {
    // FormCloseQuery: a cancelled extend page takes its preview away.
    if (CardPanel1->currentWidget() == CardOutpaint && Tag == 0) {
        SkipChange = true;
        for (QLineEdit* e : { edTop, edLeft, edRight, edBottom })
            e->setText("0");
        SkipChange = false;
        edTopChange();
    }
    // Closing always drops the progress owner, so a sender's later timer no longer ends the
    // dialog.
    m_progressOwner = nullptr;
    QDialog::done(result);
}

void TFormAIProgress::prepareInputPage(AiInputPage page, const QString& caption) {
    QWidget* card = nullptr;
    switch (page) {
    case AiInputPage::Recolor:
        card = CardRecolor;
        break;
    case AiInputPage::ReplaceByDescription:
        card = CardReplaceByDescription;
        break;
    case AiInputPage::ReplaceSelection:
        card = CardReplaceSelection;
        break;
    case AiInputPage::ReplaceBackground:
        card = CardReplaceBackground;
        break;
    case AiInputPage::Outpaint:
        card = CardOutpaint;
        break;
    case AiInputPage::Upscale:
        card = CardUpscale;
        break;
    case AiInputPage::None:
        // None leaves the current page, title and buttons unchanged.
        return;
    }
    // An input page has no owner, so no pending result timer closes it.
    m_progressOwner = nullptr;
    btGo->setEnabled(true);
    // findChild picks the first memo among the page's children, which on the upscale page is the
    // description memo inside its panel; the extend page has none and starts at Top.
    CardPanel1->setCurrentWidget(card);
    // Typing starts in the page's first field.
    if (QWidget* first = card->findChild<QPlainTextEdit*>())
        first->setFocus();
    else if (page == AiInputPage::Outpaint)
        edTop->setFocus();
    btClose->setText(Translate("Cancel"));
    if (!caption.isEmpty()) setWindowTitle(caption);
}

void TFormAIProgress::prepareProgressPage(const QString& title, QObject* owner) {
    // Go stays disabled on the progress page; Close or a result-check timer ends it.
    btGo->setEnabled(false);
    lblProgress->setText(title + "...");
    CardPanel1->setCurrentWidget(CardProgress);
    btClose->setText(Translate("Close"));
    // This is the object the senders' timers compare against before closing the dialog.
    m_progressOwner = owner;
}

AiDialogInputs TFormAIProgress::inputs() const {
    // Fields not on the current page keep their defaults, and the progress page fills none.
    AiDialogInputs in;
    const QWidget* page = CardPanel1->currentWidget();
    if (page == CardRecolor) {
        in.prompt1 = memoText(Memo2), in.prompt2 = memoText(Memo3);
    } else if (page == CardReplaceByDescription) {
        in.prompt1 = memoText(Memo4), in.prompt2 = memoText(Memo5);
    } else if (page == CardReplaceSelection) {
        in.prompt1 = memoText(Memo6);
    } else if (page == CardReplaceBackground) {
        in.prompt1 = memoText(Memo7);
    } else if (page == CardUpscale) {
        in.prompt1 = memoText(Memo8);
        // An index outside 0 to 2 is clamped, so -1 yields the first type.
        in.upscale = UpscaleType(std::clamp(ComboBox1->currentIndex(), 0, 2));
    } else if (page == CardOutpaint) {
        // Invalid offsets come back as 0 instead of -1.
        in.left = std::max(0, offsetOf(edLeft)), in.top = std::max(0, offsetOf(edTop));
        in.right = std::max(0, offsetOf(edRight)), in.bottom = std::max(0, offsetOf(edBottom));
    }
    return in;
}

void TFormAIProgress::appendLog(const QString& text) {
    Memo1->appendPlainText(text);
    // Keeps the newest line in sight.
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

} // namespace vst::ai::ui

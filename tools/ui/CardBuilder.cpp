/*
 * Builds the rows of a tool-settings card in a grid of label, control and optional pop-up button,
 * and binds each control to an int, string or colour field owned by the caller. Each change
 * handler validates the input, writes the field and calls apply. Every handler returns early while
 * the host's SkipChangeEvent is set. Each row also pushes a filler, which copies its field back
 * into the control, and usually a translator into the shared CardBindings. The lambdas keep
 * references to the fields and the host, so these must outlive the card's widgets.
 */
#include "tools/ui/CardBuilder.h"

#include "app/Translation.h"
#include "tools/NumericEdit.h"
#include "tools/ui/SliderPopups.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace vst::tools {

using app::Translate;

namespace {

// Red is taken from the low byte, then green, then blue.
QColor qcolorOf(app::TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void paintSwatch(QToolButton* button, app::TColor c) {
    QPixmap swatch(28, 14);
    swatch.fill(qcolorOf(c));
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

// NumericEditExit on focus loss and EdCellSizeEnter on focus gain.
class NumericEditWatch : public QObject {
public:
    // Being parented to the edit, the watcher is deleted with it.
    NumericEditWatch(QLineEdit* edit, std::function<void()> entered)
        : QObject(edit)
        , m_entered(std::move(entered)) {
        edit->installEventFilter(this);
    }
    // Returning false lets the edit still handle its focus events itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusOut) NumericEditExit(edit);
        if (event->type() == QEvent::FocusIn && m_entered) m_entered();
        return false;
    }
    /// Replaces an out-of-range text by the bound ValueIsValid kept, which then applies.
    static void NumericEditExit(QLineEdit* edit) {
        // Hint holds the bound that the textChanged handler stored from ValueIsValid. An empty
        // hint means there is nothing to replace.
        const QString bound = edit->property("Hint").toString();
        if (bound.isEmpty()) return;
        edit->setProperty("Hint", QString());
        // Setting the text fires textChanged again. Unless SkipChangeEvent is set, the bound goes
        // through the same check and into the field.
        edit->setText(bound);
    }

private:
    std::function<void()> m_entered;
};

} // namespace

// Trailing spaces and colons are peeled off in order and appended after the lookup: "Size: " looks
// up "Size" and gets ": " back.
QString translateLabel(const QString& english) {
    QString key = english;
    QString tail;
    while (key.endsWith(' ') || key.endsWith(':')) {
        tail.prepend(key.back());
        key.chop(1);
    }
    return Translate(key) + tail;
}

// Controls are filled in the order their rows were built.
void CardBindings::fill() const {
    for (const auto& f : fillers)
        f();
}

void CardBindings::translate() const {
    for (const auto& t : translators)
        t();
}

// The grid becomes the card's layout. Column 1, which holds the controls, takes all the extra
// width.
CardBuilder::CardBuilder(QWidget* card, CardHost& host, CardBindings& bindings)
    : m_card(card)
    , m_grid(new QGridLayout(card))
    , m_host(host)
    , m_bindings(bindings) {
    m_grid->setContentsMargins(6, 6, 6, 6);
    m_grid->setColumnStretch(1, 1);
}

// The row's callback runs before changed, so whatever it derives from the new value is in place
// when the fields are pushed to the tool.
void CardBuilder::apply(CardHost& host, const std::function<void()>& onValue) {
    if (onValue) onValue();
    if (host.changed) host.changed();
}

// findChildren searches the whole subtree, so labels on sub-cards are found too, and every label
// with that buddy is renamed.
void CardBuilder::nameLabelOf(const QWidget* buddy, const char* name) {
    for (QLabel* l : m_card->findChildren<QLabel*>())
        if (l->buddy() == buddy) l->setObjectName(name);
}

// The label goes into column 0 of the current row without advancing the row, and its text appears
// only when the translators run. The buddy's accessible name is the shown text, trimmed and
// without a trailing colon.
QLabel* CardBuilder::label(const char* text, QWidget* buddy) {
    auto* l = new QLabel(m_card);
    l->setBuddy(buddy);
    const QString english = QString::fromUtf8(text);
    m_bindings.translators.push_back([l, buddy, english] {
        const QString shown = translateLabel(english);
        l->setText(shown);
        QString name = shown.trimmed();
        if (name.endsWith(':')) name.chop(1);
        buddy->setAccessibleName(name);
    });
    m_grid->addWidget(l, m_row, 0);
    return l;
}

// The button sits in column 2 of the current row. NoFocus keeps it out of the keyboard focus
// chain.
QToolButton* CardBuilder::sliderButton(const char* editName) {
    auto* b = new QToolButton(m_card);
    b->setObjectName(QString("btn%1Slider").arg(editName));
    b->setArrowType(Qt::DownArrow);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    m_grid->addWidget(b, m_row, 2);
    return b;
}

QLineEdit* CardBuilder::numeric(const char* name, const char* text, int& field, int min, int max,
    int sliderMin, int sliderMax, std::function<void()> onValue) {
    auto* edit = new QLineEdit("0", m_card);
    edit->setObjectName(name);
    QLabel* l = label(text, edit);
    m_grid->addWidget(edit, m_row, 1);
    new NumericEditWatch(edit, m_host.editEntered);
    // Every keystroke is checked. An invalid or out-of-range text leaves the field unchanged, and
    // the stored hint lets NumericEditWatch restore the bound on focus loss.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
        [&host = m_host, edit, &field, min, max, onValue](const QString& t) {
            if (host.SkipChangeEvent) return;
            const NumericCheck check = ValueIsValid(t, min, max);
            edit->setProperty("Hint", check.hint);
            if (!check.value) return;
            field = *check.value;
            apply(host, onValue);
        });
    // Fillers run while SkipChangeEvent is held, so setting the text does not write the field
    // back.
    m_bindings.fillers.push_back([edit, &field] { edit->setText(QString::number(field)); });
    // Rows with sliderMax <= sliderMin, such as angle's 0 and 0, get no track-bar button.
    if (sliderMax > sliderMin) {
        QToolButton* b = sliderButton(name);
        TFormTrackBar& popup = m_host.trackBar;
        QObject::connect(b, &QToolButton::pressed, b, [&popup, l, b, edit, sliderMin, sliderMax] {
            popup.Display(l, b, edit, sliderMin, sliderMax);
        });
        // This translator is pushed after the label's own, so l->text() is already in the current
        // language when it runs.
        m_bindings.translators.push_back(
            [b, l] { b->setAccessibleName(l->text().trimmed() + " " + Translate("Slider")); });
    }
    ++m_row;
    return edit;
}

// The width and height edits share one box in column 1. Their changes run no row callback, only
// the host's changed.
void CardBuilder::sizePair(
    const char* widthName, const char* heightName, int& width, int& height, int min, int max) {
    auto* box = new QWidget(m_card);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    QLineEdit* edits[2];
    const char* names[2] = { widthName, heightName };
    int* fields[2] = { &width, &height };
    auto* x = new QLabel("X", box);
    for (int i = 0; i < 2; ++i) {
        auto* edit = new QLineEdit("0", box);
        edit->setObjectName(names[i]);
        edits[i] = edit;
        new NumericEditWatch(edit, m_host.editEntered);
        int& field = *fields[i];
        QObject::connect(edit, &QLineEdit::textChanged, edit,
            [&host = m_host, edit, &field, min, max](const QString& t) {
                if (host.SkipChangeEvent) return;
                const NumericCheck check = ValueIsValid(t, min, max);
                edit->setProperty("Hint", check.hint);
                if (!check.value) return;
                field = *check.value;
                apply(host, {});
            });
        m_bindings.fillers.push_back([edit, &field] { edit->setText(QString::number(field)); });
        h->addWidget(edit);
        if (i == 0) h->addWidget(x);
    }
    // The label is made after the edits so that its buddy, and the accessible name it sets, is the
    // width edit. The height edit's name is built from the label text just below.
    QLabel* l = label("Size: ", edits[0]);
    // remove(':') drops every colon of the label text before "Height" is appended.
    m_bindings.translators.push_back([l, e = edits[1]] {
        e->setAccessibleName(l->text().trimmed().remove(':') + " " + Translate("Height"));
    });
    m_grid->addWidget(box, m_row, 1);
    QToolButton* b = sliderButton(widthName);
    TFormToolSizeAdjustment& popup = m_host.sizePopup;
    QObject::connect(b, &QToolButton::pressed, b,
        [&popup, w = edits[0], he = edits[1]] { popup.Display(w, he); });
    m_bindings.translators.push_back(
        [b, l] { b->setAccessibleName(l->text().trimmed() + " " + Translate("Slider")); });
    ++m_row;
}

QLineEdit* CardBuilder::angle(const char* name, const char* text, int& field, int min, int max) {
    // numeric has already advanced the row. Stepping back puts the angle pop-up button on that
    // same row, in column 2.
    QLineEdit* edit = numeric(name, text, field, min, max, 0, 0);
    --m_row;
    QToolButton* b = sliderButton(name);
    TFormToolAngleAdjustment& popup = m_host.anglePopup;
    QObject::connect(b, &QToolButton::pressed, b, [&popup, edit] { popup.Display(edit); });
    // The edit's accessible name was set by the label translator pushed earlier, so it is current
    // here.
    m_bindings.translators.push_back(
        [b, edit] { b->setAccessibleName(edit->accessibleName() + " " + Translate("Slider")); });
    ++m_row;
    return edit;
}

QComboBox* CardBuilder::list(const char* name, const char* text, QStringList items, int& field,
    bool translated, std::function<void()> onValue) {
    auto* combo = new QComboBox(m_card);
    combo->setObjectName(name);
    // Items show untranslated until translate() runs.
    combo->addItems(items);
    label(text, combo);
    // A list has no pop-up button, so the combo spans columns 1 and 2.
    m_grid->addWidget(combo, m_row, 1, 1, 2);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
        [&host = m_host, &field, onValue](int index) {
            // clear() reports index -1. That index is ignored so the field is not overwritten.
            if (host.SkipChangeEvent || index < 0) return;
            field = index;
            apply(host, onValue);
        });
    m_bindings.fillers.push_back([combo, &field] {
        // The field is clamped into the list: 7 with five items selects index 4, and an empty list
        // gets index 0.
        combo->setCurrentIndex(std::clamp(field, 0, std::max(0, combo->count() - 1)));
    });
    if (translated)
        m_bindings.translators.push_back([&host = m_host, combo, items] {
            // Refilled in the new language with the same entry chosen, and no change handled.
            const bool skip = std::exchange(host.SkipChangeEvent, true);
            // With no current entry, -1 becomes 0.
            const int index = std::max(0, combo->currentIndex());
            combo->clear();
            for (const QString& item : items)
                combo->addItem(Translate(item));
            combo->setCurrentIndex(index);
            host.SkipChangeEvent = skip;
        });
    ++m_row;
    return combo;
}

QComboBox* CardBuilder::names(
    const char* name, const char* text, const QStringList& items, QString& field) {
    auto* combo = new QComboBox(m_card);
    combo->setObjectName(name);
    combo->addItems(items);
    label(text, combo);
    m_grid->addWidget(combo, m_row, 1);
    QObject::connect(
        combo, &QComboBox::currentIndexChanged, combo, [&host = m_host, combo, &field](int i) {
            if (host.SkipChangeEvent) return;
            // A list that lost its selection while still holding items is reset to its first
            // entry. That change re-enters this handler with index 0 and stores the entry's text.
            if (i < 0 && combo->count() > 0) return combo->setCurrentIndex(0);
            field = combo->currentText();
            apply(host, {});
        });
    m_bindings.fillers.push_back([combo, &field] {
        // The stored name, found case-insensitively; else the first entry, which is then stored.
        const int i = combo->findText(field, Qt::MatchFixedString);
        combo->setCurrentIndex(i >= 0 ? i : (combo->count() > 0 ? 0 : -1));
        // The handler does not run under SkipChangeEvent, so the fallback name is written into the
        // field here.
        if (i < 0 && combo->count() > 0) field = combo->itemText(0);
    });
    ++m_row;
    return combo;
}

QToolButton* CardBuilder::color(
    const char* name, const char* text, app::TColor& field, std::function<void()> onValue) {
    auto* b = new QToolButton(m_card);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    label(text, b);
    m_grid->addWidget(b, m_row, 1, 1, 2, Qt::AlignLeft);
    QObject::connect(b, &QToolButton::clicked, b, [&host = m_host, b, &field, onValue] {
        // Without pickColor the button does nothing, and a cancelled pick leaves the field, the
        // swatch and the tool untouched.
        if (host.SkipChangeEvent || !host.pickColor) return;
        const std::optional<app::TColor> c = host.pickColor(field);
        if (!c) return;
        field = *c;
        paintSwatch(b, field);
        apply(host, onValue);
    });
    m_bindings.fillers.push_back([b, &field] { paintSwatch(b, field); });
    ++m_row;
    return b;
}

QPushButton* CardBuilder::button(
    const char* name, const char* text, std::function<void()> onClick) {
    auto* b = new QPushButton(m_card);
    b->setObjectName(name);
    const QString english = QString::fromUtf8(text);
    // The accessible name follows the translated caption.
    m_bindings.translators.push_back([b, english] {
        b->setText(Translate(english));
        b->setAccessibleName(b->text());
    });
    // A button takes a whole row across all three columns.
    m_grid->addWidget(b, m_row++, 0, 1, 3);
    QObject::connect(b, &QPushButton::clicked, b, std::move(onClick));
    return b;
}

QStackedWidget* CardBuilder::subcards(const char* name, int count, const int& index) {
    auto* stack = new QStackedWidget(m_card);
    stack->setObjectName(name);
    // Each page is an empty widget owned by the stack.
    for (int i = 0; i < count; ++i)
        stack->addWidget(new QWidget(stack));
    m_grid->addWidget(stack, m_row++, 0, 1, 3);
    // Each time fill runs, the shown page follows index, clamped into the page range.
    m_bindings.fillers.push_back(
        [stack, &index] { stack->setCurrentIndex(std::clamp(index, 0, stack->count() - 1)); });
    return stack;
}

void CardBuilder::wide(QWidget* widget) {
    m_grid->addWidget(widget, m_row++, 0, 1, 3);
}

QLabel* CardBuilder::note(const char* name, const char* text) {
    auto* l = new QLabel(m_card);
    l->setObjectName(name);
    l->setWordWrap(true);
    const QString english = QString::fromUtf8(text);
    // The note's text is set only by translate, and word wrap lets a long note take several lines
    // within its row.
    m_bindings.translators.push_back([l, english] { l->setText(Translate(english)); });
    m_grid->addWidget(l, m_row++, 0, 1, 3);
    return l;
}

} // namespace vst::tools

/*
 * Shows the left-over projects as a checkable list, one row per entry with a thumbnail and a few
 * lines of text, all ticked at first. fill() builds the rows in the given order and chosen() reads
 * the ticks back in that same order. Each button records its choice and accepts the dialog, so the
 * caller reads choice() and chosen() once exec() returns. Closing the dialog without a button
 * leaves the choice at Later.
 */
#include "project/ui/RecoveryDialog.h"

#include "app/Translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vst::project {

using app::Translate;

namespace {

constexpr int kIconSide = 96;

// The translated text also becomes the accessible name.
QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(Translate(text), parent);
    b->setObjectName(name);
    b->setAccessibleName(Translate(text));
    return b;
}

QString describe(const RecoveryEntry& e) {
    // The first line is the caption, or the entry's key when the caption is empty.
    QStringList lines { e.info.caption.isEmpty() ? e.key : e.info.caption };
    // The second line is the known file, else "New image" for a usable entry. A damaged entry with
    // no known file gets no second line here.
    if (!e.info.knownFileName().isEmpty())
        lines << e.info.knownFileName();
    else if (e.usable())
        lines << Translate("New image");
    // A usable entry ends with its time in the local short format; a damaged one ends with the
    // notice and then the error text.
    if (e.usable())
        lines << QLocale().toString(e.info.time.toLocalTime(), QLocale::ShortFormat);
    else
        lines << Translate("The recovery file is damaged and cannot be recovered.") << e.error;
    return lines.join('\n');
}

QIcon thumbnailIcon(const RecoveryEntry& e) {
    QPixmap pixmap;
    // The bytes are decoded as JPEG; empty or undecodable data leaves the pixmap null.
    if (!e.thumbnailJpeg.empty())
        pixmap.loadFromData(e.thumbnailJpeg.data(), uint(e.thumbnailJpeg.size()), "JPG");
    // Falls back to a dark grey square, so every row has an icon.
    if (pixmap.isNull()) {
        pixmap = QPixmap(kIconSide, kIconSide);
        pixmap.fill(Qt::darkGray);
    }
    // Scaled to fit within 96x96 keeping the aspect ratio; for example, a 160x120 thumbnail
    // becomes 96x72.
    return QIcon(
        pixmap.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

FormRecovery::FormRecovery(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FormRecovery");
    setWindowTitle(Translate("Recover Unsaved Work"));
    setAccessibleName(windowTitle());
    lblRecovery = new QLabel(Translate("Vistrelune did not close normally. These projects have "
                                       "changes that were not saved:"),
        this);
    lblRecovery->setObjectName("lblRecovery");
    lblRecovery->setWordWrap(true);
    lblRecovery->setAccessibleName(lblRecovery->text());
    lbRecovery = new QListWidget(this);
    lbRecovery->setObjectName("lbRecovery");
    lbRecovery->setAccessibleName(Translate("Unsaved projects"));
    lbRecovery->setIconSize(QSize(kIconSide, kIconSide));
    btnRecover = button(this, "btnRecover", "Recover");
    btnDiscard = button(this, "btnDiscard", "Discard");
    btnLater = button(this, "btnLater", "Later");
    // Recover is the default button, so Enter recovers.
    btnRecover->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnRecover);
    buttons->addWidget(btnDiscard);
    buttons->addWidget(btnLater);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblRecovery);
    layout->addWidget(lbRecovery);
    layout->addLayout(buttons);
    resize(560, 400);
    // Every button goes through choose(), which stores the choice and closes the dialog as
    // accepted.
    connect(btnRecover, &QPushButton::clicked, this, [this] { choose(RecoveryChoice::Recover); });
    connect(btnDiscard, &QPushButton::clicked, this, [this] { choose(RecoveryChoice::Discard); });
    connect(btnLater, &QPushButton::clicked, this, [this] { choose(RecoveryChoice::Later); });
}

void FormRecovery::fill(const std::vector<RecoveryEntry>& entries) {
    // Clearing first lets fill() be called again without duplicating rows.
    lbRecovery->clear();
    for (const RecoveryEntry& e : entries) {
        auto* item = new QListWidgetItem(thumbnailIcon(e), describe(e), lbRecovery);
        // A check box is added to the default flags and ticked, so by default every entry takes
        // part in the chosen action.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

std::vector<bool> FormRecovery::chosen() const {
    std::vector<bool> out;
    for (int i = 0; i < lbRecovery->count(); ++i)
        out.push_back(lbRecovery->item(i)->checkState() == Qt::Checked);
    return out;
}

QString FormRecovery::rowText(int i) const {
    // There is no bounds check; i must be a valid row.
    return lbRecovery->item(i)->text();
}

void FormRecovery::choose(RecoveryChoice choice) {
    m_choice = choice;
    // The choice is also stored as the int property "Tag": Later 0, Recover 1, Discard 2.
    setProperty("Tag", int(choice));
    accept();
}

} // namespace vst::project

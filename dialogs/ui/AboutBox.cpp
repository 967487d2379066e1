/*
 * Builds the About dialog in code and fills in its texts separately, so a language change between
 * shows is picked up. The constructor creates the labels, the close button and a fixed-width
 * layout, then calls FormShow once; showEvent calls it again before each show. The site label acts
 * as a link through an event filter that underlines it on hover and calls the supplied openUrl
 * callback on a click or Space.
 */
#include "dialogs/ui/AboutBox.h"

#include "app/Placeholders.h"
#include "app/Translation.h"
#include "app/Version.h"
#include "dialogs/LibraryNotices.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vst::dialogs {

using app::Translate;

namespace {

// The program's mark: a lens-blue disc with a light "V".
QPixmap logo() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Antialiasing keeps the disc's edge and the V's round ends smooth at this small size.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(38, 110, 190));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 60, 60);
    p.setPen(QPen(QColor(235, 242, 250), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygon({ QPoint(18, 18), QPoint(32, 46), QPoint(46, 18) }));
    return pixmap;
}

// Every text label wraps by default; the two one-line web labels turn wrapping off after they are
// made.
QLabel* label(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

} // namespace

TfrmAboutBox::TfrmAboutBox(
    const QUrl& site, std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QDialog(parent)
    , m_site(site)
    , m_openUrl(std::move(openUrl)) {
    setObjectName("frmAboutBox");
    auto* picture = new QLabel(this);
    picture->setObjectName("ProgramIcon");
    picture->setPixmap(logo());
    picture->setAccessibleName(app::kAppName);
    lblProgramName = label(this, "lblProgramName");
    QFont big = lblProgramName->font();
    // Only the program name gets the larger bold font, 1.6 times the dialog's base size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblProgramName->setFont(big);
    lblVersion = label(this, "lblVersion");
    lblCopyright = label(this, "lblCopyright");
    lblLicence = label(this, "lblLicence");
    lblLibraries = label(this, "lblLibraries");
    Label2 = label(this, "Label2");
    Label2->setWordWrap(false);
    lblURL = label(this, "lblURL");
    lblURL->setWordWrap(false);
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->setStyleSheet("color: palette(link);");
    // StrongFocus lets Tab reach the link, so the Space key that eventFilter handles can open it.
    lblURL->setFocusPolicy(Qt::StrongFocus);
    // The dialog takes the link's events itself, so no QLabel subclass is needed.
    lblURL->installEventFilter(this);
    okbutton = new QPushButton(this);
    okbutton->setObjectName("okbutton");
    // As the default button, it is triggered by Enter, closing the dialog.
    okbutton->setDefault(true);
    connect(okbutton, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QGridLayout();
    // The picture spans both rows, beside the name and the version, aligned to the top.
    head->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    head->addWidget(lblProgramName, 0, 1);
    head->addWidget(lblVersion, 1, 1);
    auto* web = new QHBoxLayout();
    web->addWidget(Label2);
    web->addWidget(lblURL);
    web->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(okbutton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(lblCopyright);
    layout->addWidget(lblLicence);
    layout->addWidget(lblLibraries);
    layout->addLayout(web);
    layout->addLayout(buttons);
    // A fixed width is what lets FormShow work out the wrapped labels' heights ahead of time.
    setFixedWidth(460);
    // Filled now so the dialog already has texts and a size before its first show.
    FormShow();
}

void TfrmAboutBox::FormShow() {
    setWindowTitle(app::fillPlaceholders(Translate("About %s"), { app::kAppName }));
    lblProgramName->setText(app::kAppName);
    lblVersion->setText(Translate("Version:") + " " + app::kAppVersion);
    lblCopyright->setText(Translate("Copyright © The Vistrelune developers. All rights reserved."));
    lblLicence->setText(Translate("Vistrelune is built on these libraries, each under its own "
                                  "licence:"));
    // Each library becomes "name (licence)"; the entries are joined by commas and closed with a
    // full stop.
    QStringList libraries;
    for (const LibraryNotice& n : libraryNotices())
        libraries << QString("%1 (%2)").arg(n.name, n.licence);
    lblLibraries->setText(libraries.join(", ") + ".");
    // Screen readers announce the library list under the heading text shown above it.
    lblLibraries->setAccessibleName(lblLicence->text());
    Label2->setText(Translate("Web:"));
    // Only the host is shown; the accessible name and the link that is opened keep the full
    // address.
    lblURL->setText(m_site.host());
    lblURL->setAccessibleName(m_site.toString());
    okbutton->setText(Translate("Close"));
    okbutton->setAccessibleName(okbutton->text());
    // A dialog of fixed width does not grow word-wrapped labels by itself: give each the height
    // its text needs at that width.
    const QMargins m = layout()->contentsMargins();
    // Each label gets the dialog's width minus the layout's left and right margins.
    for (QLabel* l : { lblCopyright, lblLicence, lblLibraries })
        l->setMinimumHeight(l->heightForWidth(width() - m.left() - m.right()));
    // adjustSize then fits the dialog's height to the new minimum heights.
    adjustSize();
}

void TfrmAboutBox::showEvent(QShowEvent* event) {
    // Refilled before every show, so a language changed since construction appears.
    FormShow();
    QDialog::showEvent(event);
}

bool TfrmAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblURL) {
        // Underlined while the mouse is over it, like a link.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont f = lblURL->font();
            f.setUnderline(event->type() == QEvent::Enter);
            lblURL->setFont(f);
        }
        // The release of any mouse button, or Space, opens the site; returning true consumes the
        // event so the label handles it no further.
        if (event->type() == QEvent::MouseButtonRelease
            || (event->type() == QEvent::KeyPress
                && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)) {
            m_openUrl(m_site);
            return true;
        }
    }
    // All other events, and events of other watched objects, get QDialog's usual handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace vst::dialogs

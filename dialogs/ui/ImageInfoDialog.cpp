/*
 * Shows a document's general facts, its EXIF fields and its IPTC fields on three tab pages, and
 * writes edited EXIF and IPTC values back into the document's metadata. The widgets are made once,
 * and FormShow binds the dialog to a variant view and fills every page. Each write refills its
 * page, marks the document modified and calls onChanged. After a write the button is disabled
 * while a small bar steps up on a timer, and any values the writer refused are listed in a
 * warning. The unique colour count is worked out on the thread pool and written into its row
 * later.
 */
#include "dialogs/ui/ImageInfoDialog.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ImageInfoRows.h"
#include "dialogs/ui/NamedWidget.h"
#include "document/Document.h"
#include "io/CodecRegistry.h"
#include "io/ExifFields.h"
#include "io/ImageIO.h"
#include "io/IptcFields.h"
#include "layers/ImageLayer.h"
#include "project/MergedImage.h"
#include "project/ui/VariantView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vst::dialogs {

using app::Translate;

namespace {

// Starts with no rows and two columns, name and value; the fill functions set the row count.
QTableWidget* makeGrid(const QString& name) {
    auto* grid = named<QTableWidget>(name, 0, 2);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setWordWrap(false);
    grid->setColumnWidth(0, 190);
    // The value column takes the rest of the grid's width, whatever the dialog's size.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

void setHeader(QTableWidget* grid) {
    grid->setHorizontalHeaderLabels({ Translate("Name"), Translate("Value") });
}

// Sets or clears only the edit flag, keeping the item's other default flags.
QTableWidgetItem* cell(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(
        editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void setRow(
    QTableWidget* grid, int row, const QString& label, const QString& value, bool editable) {
    grid->setItem(row, 0, cell(label, false));
    grid->setItem(row, 1, cell(value, editable));
}

QString textAt(const QTableWidget* grid, int row) {
    const QTableWidgetItem* item = grid->item(row, 1);
    // A row with no item reads as empty, so writers get an empty value for it.
    return item ? item->text() : QString();
}

std::string extensionOf(const QString& fileName) {
    return ie::io::extensionOf(fileName.toStdString());
}

} // namespace

TFormImageInfo::TFormImageInfo(QWidget* parent)
    : QDialog(parent) {
    setObjectName("TFormImageInfo");
    resize(620, 560);
    pages = named<QTabWidget>("pages");
    StringGridGeneral = makeGrid("StringGridGeneral");
    StringGridGeneral->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* general = new QWidget;
    (new QVBoxLayout(general))->addWidget(StringGridGeneral);

    auto* exif = new QWidget;
    auto* exifLayout = new QVBoxLayout(exif);
    chEXIF = named<QCheckBox>("chEXIF");
    StringGridEXIF = makeGrid("StringGridEXIF");
    Button1 = named<QPushButton>("Button1");
    ProgressBar1 = named<QProgressBar>("ProgressBar1");
    Timer1 = new QTimer(this);
    auto* exifButtons = new QHBoxLayout;
    exifButtons->addWidget(chEXIF);
    exifButtons->addStretch();
    exifButtons->addWidget(ProgressBar1);
    exifButtons->addWidget(Button1);
    exifLayout->addLayout(exifButtons);
    exifLayout->addWidget(StringGridEXIF);

    auto* iptc = new QWidget;
    auto* iptcLayout = new QVBoxLayout(iptc);
    cmbIPTC = named<QComboBox>("cmbIPTC");
    StringGridIPTC = makeGrid("StringGridIPTC");
    btnSaveChanges = named<QPushButton>("btnSaveChanges");
    ProgressBar2 = named<QProgressBar>("ProgressBar2");
    Timer2 = new QTimer(this);
    auto* iptcButtons = new QHBoxLayout;
    iptcButtons->addWidget(cmbIPTC);
    iptcButtons->addStretch();
    iptcButtons->addWidget(ProgressBar2);
    iptcButtons->addWidget(btnSaveChanges);
    iptcLayout->addLayout(iptcButtons);
    iptcLayout->addWidget(StringGridIPTC);

    pages->addTab(general, QString());
    pages->addTab(exif, "EXIF");
    pages->addTab(iptc, "IPTC");
    (new QVBoxLayout(this))->addWidget(pages);

    for (auto [bar, timer] : std::initializer_list<std::pair<QProgressBar*, QTimer*>> {
             { ProgressBar1, Timer1 }, { ProgressBar2, Timer2 } }) {
        // The bar steps from 1 to 5. At the 300 ms interval, the tick below needs four timeouts
        // (about 1.2 seconds) before it hides the bar, resets it to 1 and re-enables the button.
        bar->setRange(0, 5);
        bar->setValue(1);
        bar->setTextVisible(false);
        bar->setMaximumWidth(120);
        bar->hide();
        timer->setInterval(300);
    }
    // Unticking the box only greys the grid; the EXIF block is removed when Write is pressed.
    connect(chEXIF, &QCheckBox::toggled, StringGridEXIF, &QWidget::setEnabled);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnSaveChanges, &QPushButton::clicked, this, [this] { btnSaveChangesClick(); });
    connect(cmbIPTC, &QComboBox::activated, this, [this] { cmbIPTCChange(); });
    const auto tick = [](QPushButton* button, QProgressBar* bar, QTimer* timer) {
        bar->setValue(bar->value() + 1);
        if (bar->value() < 5) return;
        timer->stop();
        bar->hide();
        bar->setValue(1);
        button->setEnabled(true);
    };
    connect(Timer1, &QTimer::timeout, this, [=, this] { tick(Button1, ProgressBar1, Timer1); });
    connect(
        Timer2, &QTimer::timeout, this, [=, this] { tick(btnSaveChanges, ProgressBar2, Timer2); });
    // Two placeholder items whose texts are translated in FormShow. Index 0 is the named-field
    // view, and index 1 the raw one.
    cmbIPTC->addItems({ QString(), QString() });
    cmbIPTC->setCurrentIndex(0);
}

void TFormImageInfo::FormShow(project::VariantView& view) {
    m_view = &view;
    setWindowTitle(Translate("General/EXIF/IPTC Info"));
    pages->setTabText(0, Translate("General"));
    chEXIF->setText(Translate("Enable EXIF information tags"));
    Button1->setText(Translate("Write"));
    btnSaveChanges->setText(Translate("Write"));
    fillExif();
    fillIptc();
    fillGeneral();
    cmbIPTC->setItemText(0, Translate("Show Photoshop IPTC Fields"));
    cmbIPTC->setItemText(1, Translate("Show Raw IPTC Fields"));
    // A previous showing may have left the raw view selected. The dialog reopens on the named
    // fields and refills IPTC once more in that case.
    if (cmbIPTC->currentIndex() != 0) {
        cmbIPTC->setCurrentIndex(0);
        fillIptc();
    }
}

void TFormImageInfo::fillGeneral() {
    const ie::Document& doc = m_view->document();
    const std::vector<InfoRow> rows = generalInfoRows(m_view->TheFileName, doc);
    StringGridGeneral->clearContents();
    StringGridGeneral->setRowCount(int(rows.size()));
    setHeader(StringGridGeneral);
    for (int i = 0; i < int(rows.size()); ++i)
        setRow(StringGridGeneral, i, rows[std::size_t(i)].label, rows[std::size_t(i)].value, false);
    countUniqueColors();
}

void TFormImageInfo::countUniqueColors() {
    // Counting a large photo takes a moment: the dialog opens at once and the row fills in.
    m_colorsReady = false;
    // Each count gets a run number. A result whose run is no longer the latest, such as one from
    // an earlier FormShow, is dropped.
    const int run = ++m_colorsRun;
    ie::Bitmap merged;
    const ie::LayerStack& layers = m_view->document().layers();
    // Only a stack of exactly one layer that is an image layer takes the shortcut; anything else
    // is merged.
    const auto* single
        = layers.count() == 1 ? dynamic_cast<const ie::ImageLayer*>(&layers.background()) : nullptr;
    try {
        // One image layer is its own merged image: shared, not composed, so opening stays quick.
        merged = single ? single->bitmap : project::mergedImage(layers);
    } catch (const std::exception&) {
        // If merging fails, the row keeps the value generalInfoRows gave it and no count runs.
        m_colorsReady = true;
        return;
    }
    QPointer<TFormImageInfo> self(this);
    // The result comes back through the application object on the interface thread, and the
    // QPointer drops it if the dialog was destroyed in the meantime.
    QThreadPool::globalInstance()->start([self, run, merged = std::move(merged)] {
        const QString text = uniqueColorsText(merged);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, text] {
                if (!self || run != self->m_colorsRun) return;
                if (QTableWidgetItem* item = self->StringGridGeneral->item(kUniqueColorsRow, 1))
                    item->setText(text);
                self->m_colorsReady = true;
            },
            Qt::QueuedConnection);
    });
}

void TFormImageInfo::fillExif() {
    const auto& fields = ie::io::exifFields();
    const ie::io::Metadata& meta = m_view->document().metadata;
    const std::string ext = extensionOf(m_view->TheFileName);
    // Fields are read only when the file's extension has a registered codec and the metadata
    // carries EXIF; otherwise every field shows empty.
    const bool known = !ext.empty() && ie::io::CodecRegistry::instance().forExtension(ext);
    const bool has = ie::io::hasExifData(meta);
    // m_exifShown is the baseline that Button1Click compares against to find which fields the user
    // changed.
    m_exifShown
        = known && has ? ie::io::readExifFields(meta) : std::vector<std::string>(fields.size());
    StringGridEXIF->clearContents();
    StringGridEXIF->setRowCount(int(fields.size()));
    setHeader(StringGridEXIF);
    for (int i = 0; i < int(fields.size()); ++i)
        setRow(StringGridEXIF, i, fields[std::size_t(i)].label,
            QString::fromStdString(m_exifShown[std::size_t(i)]), fields[std::size_t(i)].editable);
    // The box shows whether EXIF exists even when the extension is unknown and the fields were
    // left empty.
    chEXIF->setChecked(has);
    StringGridEXIF->setEnabled(has);
}

void TFormImageInfo::fillIptc() {
    const ie::io::Metadata& meta = m_view->document().metadata;
    const bool carries = ie::io::formatCarriesIptc(extensionOf(m_view->TheFileName));
    const bool named = cmbIPTC->currentIndex() == 0;
    StringGridIPTC->clearContents();
    StringGridIPTC->setRowCount(1);
    setHeader(StringGridIPTC);
    // Editing is allowed only for a format that carries IPTC and only in the named view; the raw
    // view is read-only.
    const bool editable = carries && named;
    StringGridIPTC->setEditTriggers(
        editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    btnSaveChanges->setEnabled(editable);
    // A format without IPTC is left with one empty row and the Write button disabled.
    if (!carries) return;
    if (named) {
        const auto& fields = ie::io::iptcFields();
        const std::vector<std::string> values = ie::io::readIptcFields(meta);
        StringGridIPTC->setRowCount(int(fields.size()));
        for (int i = 0; i < int(fields.size()); ++i)
            setRow(StringGridIPTC, i, fields[std::size_t(i)].name,
                QString::fromStdString(values[std::size_t(i)]), true);
        return;
    }
    const std::vector<ie::io::IptcItem> items = ie::io::readIptcItems(meta);
    // Keeps at least one row, so an image without IPTC items still shows an empty line.
    StringGridIPTC->setRowCount(std::max(1, int(items.size())));
    for (int i = 0; i < int(items.size()); ++i) {
        const auto& item = items[std::size_t(i)];
        setRow(StringGridIPTC, i, QString("(%1, %2)").arg(item.record).arg(item.dataset),
            QString::fromStdString(item.text), false);
    }
}

void TFormImageInfo::cmbIPTCChange() {
    if (m_view) fillIptc();
}

void TFormImageInfo::Button1Click() {
    if (!m_view) return;
    ie::io::Metadata& meta = m_view->document().metadata;
    QStringList refusedLines;
    if (!chEXIF->isChecked()) {
        // An unticked box removes the whole EXIF block, whatever the grid holds.
        meta.exif.clear();
    } else {
        const auto& fields = ie::io::exifFields();
        std::vector<std::pair<int, std::string>> edits;
        for (int i = 0; i < int(fields.size()); ++i) {
            const std::string text = textAt(StringGridEXIF, i).trimmed().toStdString();
            // Values are compared after trimming, so a field shown as abc and edited to abc
            // followed by spaces counts as unchanged. Read-only fields are never sent.
            if (fields[std::size_t(i)].editable && text != m_exifShown[std::size_t(i)])
                edits.emplace_back(i, text);
        }
        // Ticking the box over an image without EXIF starts an empty block.
        if (edits.empty() && meta.exif.empty()) edits.emplace_back(-1, std::string());
        // Each refused edit comes back with its field row and a reason, and is reported as the
        // label and the translated reason.
        for (const auto& r : ie::io::writeExifFields(meta, edits))
            refusedLines << QString("%1: %2").arg(
                fields[std::size_t(r.row)].label, Translate(QString::fromStdString(r.reason)));
        // Refilling resets m_exifShown to what the metadata now holds, so the next Write compares
        // against that.
        fillExif();
    }
    // The document is marked modified even when no field changed or every edit was refused.
    written();
    acknowledge(Button1, ProgressBar1, Timer1);
    reportRefused(refusedLines);
}

void TFormImageInfo::btnSaveChangesClick() {
    // Raw IPTC is read-only, so Write does nothing unless the named view is shown.
    if (!m_view || cmbIPTC->currentIndex() != 0) return;
    const auto& fields = ie::io::iptcFields();
    std::vector<std::string> values;
    // Every field is sent in field order, changed or not, so writeIptcFields gets the whole list.
    for (int i = 0; i < int(fields.size()); ++i)
        values.push_back(textAt(StringGridIPTC, i).trimmed().toStdString());
    QStringList refusedLines;
    for (const auto& r : ie::io::writeIptcFields(m_view->document().metadata, values))
        refusedLines << QString("%1: %2").arg(
            fields[std::size_t(r.field)].name, Translate(QString::fromStdString(r.reason)));
    fillIptc();
    written();
    acknowledge(btnSaveChanges, ProgressBar2, Timer2);
    reportRefused(refusedLines);
}

void TFormImageInfo::written() {
    // Set before onChanged, so the callback already sees the document as modified.
    m_view->document().setModified(true);
    if (onChanged) onChanged();
}

void TFormImageInfo::reportRefused(const QStringList& lines) {
    if (lines.isEmpty()) return;
    // The refused lines follow the heading, joined with CR LF, one value per line.
    app::TranslatedMessageDlg(Translate("These values were not written and keep their previous "
                                        "value:")
            + "\r\n" + lines.join("\r\n"),
        app::TMsgDlgType::mtWarning, app::mbOK);
}

void TFormImageInfo::acknowledge(QPushButton* button, QProgressBar* bar, QTimer* timer) {
    // Stays disabled until the timer's fourth tick, so a quick second click cannot write again at
    // once.
    button->setEnabled(false);
    bar->setValue(1);
    bar->show();
    timer->start();
}

} // namespace vst::dialogs

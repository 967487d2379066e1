/*
 * Holds two source images and a map of their differences in three owned documents, each shown in
 * its own tab's view. Image 1 comes from FormShow, as a flattened copy of the active variant, or
 * from a file. Image 2 comes only from a file, through btnLoadClick. Once the other slot is
 * flagged loaded, each successful load runs PerformCompare, which puts the difference bitmap in
 * the third document and the similarity in the third tab's caption. showIn is the one place where
 * a document is swapped into a view.
 */
#include "dialogs/ui/CompareDialog.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/FileTypeFilter.h"
#include "dialogs/ui/NamedWidget.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "proc/analysis/Compare.h"
#include "project/ui/VariantView.h"
#include "tools/layers/LayerMergeCommands.h"
#include "view/ImageView.h"
#include "view/NavigationInteractions.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vst::dialogs {

using app::Translate;

namespace {

// Builds a QFileDialog filter string. Each AllSupported entry of the shared list becomes "All
// supported images (*.a *.b ...)", per-format entries are skipped, "All files (*)" is appended,
// and the parts are joined with ";;".
QString openFilter() {
    QStringList parts;
    for (const FileTypeFilterEntry& e : openDialogFilter()) {
        if (e.kind != FileTypeFilterEntry::AllSupported) continue;
        QStringList masks;
        for (const QString& ext : e.extensions)
            masks << "*." + ext;
        parts << Translate("All supported images") + " (" + masks.join(' ') + ")";
    }
    parts << Translate("All files") + " (*)";
    return parts.join(";;");
}

QString padded(const QString& text) {
    return "  " + text + "  ";
}

// Only the background layer's bitmap is compared. Null comes back when the document has no layers
// or its background is not an ImageLayer, so PerformCompare can quietly stop.
const ie::Bitmap* pixelsOf(const ie::Document& doc) {
    if (doc.layers().isEmpty()) return nullptr;
    const auto* layer = dynamic_cast<const ie::ImageLayer*>(&doc.layers().background());
    return layer ? &layer->bitmap : nullptr;
}

} // namespace

TFormCompare::TFormCompare(QWidget* parent)
    : QDialog(parent) {
    setObjectName("TFormCompare");
    resize(900, 640);
    pages = named<QTabWidget>("pages");
    ImageEnView1 = named<ie::ImageView>("ImageEnView1");
    ImageEnView2 = named<ie::ImageView>("ImageEnView2");
    ImageEnView3 = named<ie::ImageView>("ImageEnView3");
    // The tabs are added in the order 0, 1, 2, the same indices that view() and setTabText use for
    // image 1, image 2 and the differences.
    for (ie::ImageView* v : { ImageEnView1, ImageEnView2, ImageEnView3 }) {
        v->setShowRulers(false);
        v->setInteraction(std::make_unique<ie::ScrollInteraction>());
        pages->addTab(v, QString());
    }
    // Every slot holds a document from the start, so document(index) and pixelsOf can dereference
    // m_docs without null checks.
    for (auto& doc : m_docs)
        doc = std::make_unique<ie::Document>();
    blankViews();
    btnLoad1 = named<QPushButton>("btnLoad1");
    btnLoad2 = named<QPushButton>("btnLoad2");
    btnClose = named<QPushButton>("btnClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnLoad1);
    buttons->addWidget(btnLoad2);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    connect(btnLoad1, &QPushButton::clicked, this, [this] { btnLoadClick(0); });
    connect(btnLoad2, &QPushButton::clicked, this, [this] { btnLoadClick(1); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    // A public function object, so the chooser can be replaced; btnLoadClick treats an unset
    // chooser like a cancelled dialog.
    chooseImageFile = [this] {
        return QFileDialog::getOpenFileName(this, Translate("Open"), QString(), openFilter());
    };
}

TFormCompare::~TFormCompare() = default;

ie::ImageView* TFormCompare::view(int index) const {
    // Every index other than 0 or 1 maps to the differences view.
    return index == 0 ? ImageEnView1 : index == 1 ? ImageEnView2 : ImageEnView3;
}

void TFormCompare::showIn(int index, std::unique_ptr<ie::Document> doc) {
    // The view is pointed at the new document before the move assignment destroys the old one, so
    // the view never holds a freed document.
    view(index)->setDocument(doc.get());
    m_docs[index] = std::move(doc);
    view(index)->fit();
}

void TFormCompare::blankViews() {
    for (int i = 0; i < 3; ++i)
        showIn(i, std::make_unique<ie::Document>());
}

void TFormCompare::FormShow(const project::VariantView* active, const QColor& background) {
    // Each showing starts afresh: an image of an earlier showing is never compared again.
    m_loaded[0] = m_loaded[1] = false;
    m_similarity = 0;
    blankViews();
    setWindowTitle(Translate("Compare Images"));
    pages->setTabText(0, "  " + Translate("Image") + " 1 ");
    pages->setTabText(1, "  " + Translate("Image") + " 2 ");
    pages->setTabText(2, padded(Translate("Differences")));
    btnLoad1->setText(Translate("Load Image 1") + "...");
    btnLoad2->setText(Translate("Load Image 2") + "...");
    btnClose->setText(Translate("Close"));
    for (ie::ImageView* v : { ImageEnView1, ImageEnView2, ImageEnView3 })
        v->setBackgroundColor(background);
    pages->setCurrentIndex(0);
    // With no active variant, or one without layers, image 1 stays unloaded and waits for a file.
    if (!active || active->document().layers().isEmpty()) return;
    auto doc = std::make_unique<ie::Document>();
    // Works on a copy, so merging the layers and clearing the undo history leave the variant
    // itself untouched.
    doc->assign(active->document());
    tools::mergeAllLayers(*doc); // paths stay out of the flattened image
    doc->clearUndo();
    showIn(0, std::move(doc));
    m_loaded[0] = true;
    pages->setTabText(0, padded(QFileInfo(active->TheFileName).fileName()));
}

void TFormCompare::btnLoadClick(int index) {
    const QString file = chooseImageFile ? chooseImageFile() : QString();
    if (file.isEmpty()) return;
    try {
        // If loading throws, showIn is never reached: the previous document stays on screen but no
        // longer counts as loaded.
        ie::io::LoadedImage image = ie::io::loadImage(file.toStdString());
        showIn(index, std::make_unique<ie::Document>(std::move(image.bitmap)));
        m_loaded[index] = true;
    } catch (const std::exception& e) {
        m_loaded[index] = false;
        app::TranslatedMessageDlg(Translate("Unable to open file:") + "\r\n" + file + "\r\n"
                + QString::fromStdString(e.what()),
            app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    pages->setTabText(index, padded(QFileInfo(file).fileName()));
    // 1 - index is the other slot. For example, after FormShow has loaded the variant as image 1,
    // loading image 2 (index 1) checks m_loaded[0] and compares at once.
    if (m_loaded[1 - index]) PerformCompare();
}

void TFormCompare::PerformCompare() {
    const ie::Bitmap* a = pixelsOf(*m_docs[0]);
    const ie::Bitmap* b = pixelsOf(*m_docs[1]);
    // Blank documents from blankViews have no layers, so an empty slot stops the comparison here.
    if (!a || !b || a->isNull() || b->isNull()) return;
    ie::proc::Comparison result = ie::proc::compareImages(*a, *b, false);
    m_similarity = result.similarity;
    showIn(2, std::make_unique<ie::Document>(std::move(result.difference)));
    // The similarity is treated as a fraction: 0.873 is shown as "87.3%", with the locale's
    // decimal separator.
    pages->setTabText(2,
        padded(
            Translate("Similarity:") + " " + QLocale().toString(m_similarity * 100, 'f', 1) + "%"));
}

void TFormCompare::resizeEvent(QResizeEvent* event) {
    // Every view is refitted so that each image still fills its view after the dialog changes
    // size.
    QDialog::resizeEvent(event);
    for (ie::ImageView* v : { ImageEnView1, ImageEnView2, ImageEnView3 })
        v->fit();
}

void TFormCompare::done(int result) {
    // Accept, reject and the Close button all end here, so every way of closing releases the three
    // images.
    blankViews(); // the loaded images are not kept after closing
    QDialog::done(result);
}

} // namespace vst::dialogs

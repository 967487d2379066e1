/*
 * Runs the dialog that picks presets to make new variants from. Each time it is shown, it reloads
 * the names file, restores the ticks saved for the folder, and starts one background
 * PreviewRenderer per preset. Each renderer draws its preset on the picture given to setPicture
 * and sets the result as that item's icon. OK stays disabled until something is ticked; OK saves
 * the ticked names, sets Tag to 1 and accepts, and the owner reads tickedPositions and method
 * afterwards. The editor button runs the owner's runPresetEditor callback and reloads the list,
 * keeping ticks by name.
 */
#include "adjust/ui/PresetSelection.h"

#include "adjust/ui/PresetListLayout.h"
#include "adjust/ui/PreviewRenderer.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vst::adjust {

using app::Translate;

namespace {

constexpr int kThumbnailSide = 96;

} // namespace

TFormPresetSelection::TFormPresetSelection(QString folder, QWidget* parent)
    : QDialog(parent)
    , m_folder(std::move(folder)) {
    setObjectName("TFormPresetSelection");
    QBoxLayout* layout
        = makePresetListLayout(*this, Label2, lbPresetNames, { &Button1, &Button3, &Button4 }).main;
    lbPresetNames->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    Panel4 = new QWidget();
    auto* panel = new QHBoxLayout(Panel4);
    panel->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel();
    cmbMultilayersProcessingMethod = new QComboBox();
    cmbMultilayersProcessingMethod->setObjectName("cmbMultilayersProcessingMethod");
    // Three empty entries whose texts FormShow sets on every showing; method() casts the chosen
    // index to MultiLayerMethod, so their order decides the method.
    cmbMultilayersProcessingMethod->addItems({ {}, {}, {} });
    panel->addWidget(Label1);
    panel->addWidget(cmbMultilayersProcessingMethod, 1);
    layout->addWidget(Panel4);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    Button2 = new QPushButton();
    Button5 = new QPushButton();
    Button2->setDefault(true);
    bottom->addWidget(Button2);
    bottom->addWidget(Button5);
    layout->addLayout(bottom);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { okClick(); });
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
    // m_filling makes item changes during loadList's refill skip UpdateButtons, which loadList
    // runs once at its end.
    connect(lbPresetNames, &QListWidget::itemChanged, this, [this] {
        if (!m_filling) UpdateButtons();
    });
    resize(520, 520);
}

TFormPresetSelection::~TFormPresetSelection() = default;

void TFormPresetSelection::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormPresetSelection::FormShow() {
    // Reset on every showing, so Cancel or closing the window leaves 0; only okClick sets 1, which
    // the caller checks.
    Tag = 0;
    setWindowTitle(Translate("New Variants with Presets"));
    Label2->setText(Translate("Choose presets to create new variant of the project:"));
    Button1->setText(Translate("Check All"));
    Button3->setText(Translate("Uncheck All"));
    Button4->setText(Translate("Presets Editor") + "...");
    Button2->setText(Translate("OK"));
    Button5->setText(Translate("Cancel"));
    Label1->setText(Translate("How to process multiple layers?"));
    const char* methods[]
        = { "Merge all layers", "Apply preset to each layer separately (only image layers)",
              "Apply preset to each layer separately (rasterize non-image layers)" };
    // The count 3 matches the three items added in the constructor.
    for (int i = 0; i < 3; ++i)
        cmbMultilayersProcessingMethod->setItemText(i, Translate(methods[i]));
    SelectedPresetsList = loadSelectedPresetNames(m_folder);
    loadList(SelectedPresetsList);
}

void TFormPresetSelection::loadList(const QStringList& tickNames) {
    m_filling = true;
    lbPresetNames->clear();
    // When readPresetLines gives no value, the list stays empty and Check All, Uncheck All and OK
    // are disabled.
    const QStringList names
        = readPresetLines(QDir(m_folder).filePath(kPresetsNamesFile)).value_or(QStringList {});
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Ticks match by name, ignoring case, so a saved "Sepia" ticks a preset now named "sepia";
        // two presets with one name are both ticked.
        item->setCheckState(
            tickNames.contains(name, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
        lbPresetNames->addItem(item);
    }
    m_filling = false;
    // Thumbnails come after the fill because each renderer captures the item at the same position.
    makeThumbnails();
    UpdateButtons();
}

void TFormPresetSelection::setPicture(const ie::Bitmap& picture) {
    // Keeps a copy whose longest side is at most 96 pixels: 4000x3000 becomes 96x72, while 80x60
    // is kept as it is.
    m_picture = reducedCopy(picture, kThumbnailSide);
}

void TFormPresetSelection::makeThumbnails() {
    // Destroying the earlier renderers drops their outstanding answers, which were bound to items
    // the refill has deleted.
    m_thumbnails.clear();
    // With a zero-width picture there is nothing to render on, so the items get no icons.
    if (m_picture.width() == 0) return;
    const PresetList presets = loadPresets(m_folder);
    // Names and preset data are paired by position; items beyond the shorter of the two get no
    // thumbnail.
    for (int i = 0; i < lbPresetNames->count() && i < int(presets.presets.size()); ++i) {
        QListWidgetItem* item = lbPresetNames->item(i);
        try {
            const auto effect = ie::ImageEffect::fromString(
                presets.presets[std::size_t(i)].effectText.toStdString());
            auto& thumb = m_thumbnails.emplace_back(std::make_unique<PreviewRenderer>(m_picture));
            // The renderer's answer arrives queued on the interface thread, so the item's icon is
            // set there.
            thumb->onRendered = [item](const QImage& image, const QString&) {
                if (!image.isNull()) item->setIcon(QIcon(QPixmap::fromImage(image)));
            };
            thumb->request(effect);
        } catch (const std::exception&) {
            // an unreadable effect text shows no thumbnail; applying it reports the error
        }
    }
}

std::vector<int> TFormPresetSelection::tickedPositions() const {
    std::vector<int> out;
    for (int i = 0; i < lbPresetNames->count(); ++i)
        if (lbPresetNames->item(i)->checkState() == Qt::Checked) out.push_back(i);
    return out;
}

MultiLayerMethod TFormPresetSelection::method() const {
    // currentIndex is -1 when nothing is selected; clamping makes that the first method.
    return MultiLayerMethod(std::max(0, cmbMultilayersProcessingMethod->currentIndex()));
}

void TFormPresetSelection::UpdateButtons() {
    // Check All and Uncheck All need items; OK needs at least one tick.
    const bool any = lbPresetNames->count() > 0;
    Button1->setEnabled(any);
    Button3->setEnabled(any);
    Button2->setEnabled(!tickedPositions().empty());
}

void TFormPresetSelection::Button1Click() {
    for (int i = 0; i < lbPresetNames->count(); ++i)
        lbPresetNames->item(i)->setCheckState(Qt::Checked);
    UpdateButtons();
}

void TFormPresetSelection::Button3Click() {
    for (int i = 0; i < lbPresetNames->count(); ++i)
        lbPresetNames->item(i)->setCheckState(Qt::Unchecked);
    UpdateButtons();
}

void TFormPresetSelection::Button4Click() {
    // The editor may add, remove or rename presets, so the list is rebuilt, with ticks carried
    // over by name: a ticked preset moved from position 2 to 5 stays ticked.
    if (runPresetEditor) runPresetEditor();
    QStringList ticked;
    for (int i : tickedPositions())
        ticked << lbPresetNames->item(i)->text();
    loadList(ticked);
}

void TFormPresetSelection::okClick() {
    Tag = 1;
    // A failed save is reported, but the dialog still accepts and SelectedPresetsList keeps the
    // ticked names.
    SelectedPresetsList.clear();
    for (int i : tickedPositions())
        SelectedPresetsList << lbPresetNames->item(i)->text();
    try {
        saveSelectedPresetNames(m_folder, SelectedPresetsList);
    } catch (const std::exception& e) {
        app::TranslatedMessageDlg(
            QString::fromUtf8(e.what()), app::TMsgDlgType::mtError, app::mbOK);
    }
    accept();
}

} // namespace vst::adjust

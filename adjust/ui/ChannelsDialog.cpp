/*
 * Shows one channel view of a merged picture inside a private document whose background is built
 * from m_composite, so the variant is never changed. Every mode radio, channel radio and RGB check
 * box calls refreshPicture. refreshPicture reads choice(), enables only the controls of the chosen
 * mode, and replaces the background bitmap with channelPicture of the composite. The destructor
 * detaches the view before the owned document is destroyed.
 */
#include "adjust/ui/ChannelsDialog.h"

#include "app/Translation.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "view/ImageView.h"
#include "view/NavigationInteractions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vst::adjust {

using app::Translate;

namespace {

// Gives the position of the first checked radio, or 0 when none is checked.
int checkedIndex(const std::vector<QRadioButton*>& radios) {
    for (std::size_t i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked()) return int(i);
    return 0;
}

// The button is already added to `row` when returned, so callers only connect its click.
QPushButton* button(const char* text, QBoxLayout* row) {
    auto* b = new QPushButton(Translate(text));
    b->setAccessibleName(Translate(text));
    row->addWidget(b);
    return b;
}

} // namespace

// m_composite is declared before m_document, so it is initialized first and the document is built
// from the moved-in picture.
TFormRGBChannels::TFormRGBChannels(ie::Bitmap composite, QWidget* parent)
    : QDialog(parent)
    , m_composite(std::move(composite))
    , m_document(std::make_unique<ie::Document>(m_composite)) {
    setObjectName("TFormRGBChannels");
    setWindowTitle(Translate("Channels"));
    auto* layout = new QHBoxLayout(this);
    auto* side = new QVBoxLayout();
    rbRGB = new QRadioButton(Translate("RGB Channels"));
    rbRGB->setChecked(true);
    side->addWidget(rbRGB);
    auto* rgb = new QGroupBox();
    rgb->setAccessibleName(Translate("RGB Channels"));
    auto* rgbColumn = new QVBoxLayout(rgb);
    for (auto [box, name] :
        { std::pair { &chRed, "Red" }, { &chGreen, "Green" }, { &chBlue, "Blue" } }) {
        *box = new QCheckBox(Translate(name));
        (*box)->setChecked(true);
        rgbColumn->addWidget(*box);
        connect(*box, &QCheckBox::toggled, this, [this] { refreshPicture(); });
    }
    side->addWidget(rgb);
    rbCMYK = new QRadioButton(Translate("CMYK Channels"));
    side->addWidget(rbCMYK);
    grpCMYK = modeGroup("CMYK Channels", { "Cyan", "Magenta", "Yellow", "Black" }, m_cmyk);
    side->addWidget(grpCMYK);
    rbHSV = new QRadioButton(Translate("HSV Channels"));
    side->addWidget(rbHSV);
    grpHSV = modeGroup("HSV Channels", { "Hue", "Saturation", "Value" }, m_hsv);
    side->addWidget(grpHSV);
    // The three mode buttons sit in different boxes, so a group keeps them exclusive.
    auto* modes = new QButtonGroup(this);
    for (QRadioButton* r : { rbRGB, rbCMYK, rbHSV }) {
        modes->addButton(r);
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) refreshPicture();
        });
    }
    side->addStretch(1);
    auto* buttons = new QHBoxLayout();
    connect(button("Fit to Window", buttons), &QPushButton::clicked, this,
        [this] { ImageEnView1->fit(); });
    connect(button("Zoom 100%", buttons), &QPushButton::clicked, this,
        [this] { ImageEnView1->setZoom(100); });
    connect(button("Close", buttons), &QPushButton::clicked, this, &QDialog::accept);
    side->addLayout(buttons);
    layout->addLayout(side);
    // Created after every connection above. Toggles fired while the controls are being built, such
    // as modeGroup's initial check, reach refreshPicture while ImageEnView1 is still null and
    // return early.
    ImageEnView1 = new ie::ImageView();
    ImageEnView1->setObjectName("ImageEnView1");
    ImageEnView1->setAccessibleName(Translate("Channels"));
    ImageEnView1->setMinimumSize(480, 360);
    ImageEnView1->setInteraction(std::make_unique<ie::ScrollInteraction>());
    ImageEnView1->setDocument(m_document.get());
    layout->addWidget(ImageEnView1, 1);
    refreshPicture();
}

TFormRGBChannels::~TFormRGBChannels() {
    ImageEnView1->setDocument(nullptr);
}

QGroupBox* TFormRGBChannels::modeGroup(const char* title, std::initializer_list<const char*> names,
    std::vector<QRadioButton*>& radios) {
    auto* group = new QGroupBox();
    group->setAccessibleName(Translate(title));
    auto* column = new QVBoxLayout(group);
    for (const char* name : names) {
        auto* r = new QRadioButton(Translate(name));
        column->addWidget(r);
        radios.push_back(r);
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) refreshPicture();
        });
    }
    // Checking the first radio leaves each mode group with one channel chosen from the start.
    radios.front()->setChecked(true);
    return group;
}

ChannelChoice TFormRGBChannels::choice() const {
    ChannelChoice c;
    c.mode = rbCMYK->isChecked() ? ChannelMode::Cmyk
        : rbHSV->isChecked()     ? ChannelMode::Hsv
                                 : ChannelMode::Rgb;
    c.red = chRed->isChecked();
    c.green = chGreen->isChecked();
    c.blue = chBlue->isChecked();
    // RGB mode also takes its index from the CMYK radios.
    c.index = checkedIndex(c.mode == ChannelMode::Hsv ? m_hsv : m_cmyk);
    return c;
}

void TFormRGBChannels::refreshPicture() {
    if (!ImageEnView1) return; // still building the controls
    const ChannelChoice c = choice();
    // chRed's parent is the unnamed RGB group box, so this enables the three RGB check boxes
    // together.
    chRed->parentWidget()->setEnabled(c.mode == ChannelMode::Rgb);
    grpCMYK->setEnabled(c.mode == ChannelMode::Cmyk);
    grpHSV->setEnabled(c.mode == ChannelMode::Hsv);
    // Only the bitmap of the background layer is replaced, so the document and the view's
    // attachment to it are kept.
    auto& background = static_cast<ie::ImageLayer&>(m_document->layers().layer(0));
    background.bitmap = channelPicture(m_composite, c);
    ImageEnView1->update();
}

const ie::Bitmap& TFormRGBChannels::shownPicture() const {
    return static_cast<const ie::ImageLayer&>(m_document->layers().layer(0)).bitmap;
}

// Fits after the base class has handled the show event, on every show.
void TFormRGBChannels::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitLargeImage();
}

// For example, a fitZoom of 40 gives 40%, while a fitZoom of 250 stays at 100%.
void TFormRGBChannels::fitLargeImage() {
    // Large pictures shrink to fit; small ones stay at their own size.
    ImageEnView1->setZoom(std::min(100.0, ImageEnView1->fitZoom()));
}

} // namespace vst::adjust

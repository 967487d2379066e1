/*
 * Builds the histogram dialog: histogramPicture merges the layers to be counted, TfrmHistogram
 * counts one or more channels of that picture, and HistogramBox draws the counts. The channel
 * combo's index chooses an entry in a fixed table of channel and colour pairs, and the style
 * combo's index is cast directly to HistogramBox::Style, so both combo orders must match the table
 * and the enum. Any change to either combo recounts and redraws.
 */
#include "adjust/ui/HistogramDialog.h"

#include "adjust/LayerOperations.h"
#include "app/Translation.h"
#include "document/Document.h"
#include "layers/PolylineLayer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vst::adjust {

using app::Translate;
using Channel = ie::proc::HistogramChannel;

namespace {

// The channel list's entries: which histograms each shows, in which colours.
const std::vector<std::pair<Channel, QColor>>& channelsOf(int choice) {
    // The entries follow the channel combo's order: Gray, all three RGB, Red, Green, Blue, Hue.
    static const std::vector<std::vector<std::pair<Channel, QColor>>> kChoices {
        { { Channel::Gray, QColor(220, 220, 220) } },
        { { Channel::Red, Qt::red }, { Channel::Green, Qt::green }, { Channel::Blue, Qt::blue } },
        { { Channel::Red, Qt::red } },
        { { Channel::Green, Qt::green } },
        { { Channel::Blue, Qt::blue } },
        { { Channel::Hue, QColor(230, 170, 60) } },
    };
    // Clamping maps an empty combo (index -1) to Gray and any index past the end to Hue, so at()
    // never throws.
    return kChoices.at(std::size_t(std::clamp(choice, 0, 5)));
}

} // namespace

ie::Bitmap histogramPicture(const ie::Document& doc) {
    std::vector<int> shown;
    for (int i = 0; i < doc.layers().count(); ++i) {
        const auto* path = dynamic_cast<const ie::PolylineLayer*>(&doc.layers().layer(i));
        // Layer 0 is always counted; other layers are dropped only when they are polyline layers
        // marked as paths.
        if (i == 0 || !path || !path->isPath) shown.push_back(i);
    }
    return mergedLayers(doc, shown);
}

void HistogramBox::setCurves(std::vector<Curve> curves, Style style) {
    m_curves = std::move(curves);
    m_style = style;
    update();
}

void HistogramBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(30, 30, 30));
    // Starting at 1 keeps the divisor above zero when every bin is empty, so the curves then lie
    // flat on the bottom.
    std::uint64_t top = 1;
    for (const Curve& c : m_curves)
        top = std::max(top, *std::max_element(c.bins.begin(), c.bins.end()));
    const double w = width(), h = height();
    // Bin values map so that the highest bin reaches the top: with h 200 and top 1000, a bin of
    // 250 sits at y 150.
    const auto yOf = [&](std::uint64_t v) { return h - h * double(v) / double(top); };
    // Antialiasing is turned off for bars so that their edges stay sharp.
    p.setRenderHint(QPainter::Antialiasing, m_style != Style::Bars);
    for (const Curve& c : m_curves) {
        QColor fill = c.color;
        // When several curves overlap they are drawn more transparent so that each remains
        // visible.
        fill.setAlpha(m_curves.size() > 1 ? 110 : 200);
        if (m_style == Style::Bars) {
            for (int i = 0; i < 256; ++i)
                p.fillRect(QRectF(w * i / 256, yOf(c.bins[i]), w / 256, h - yOf(c.bins[i])), fill);
            continue;
        }
        QPainterPath line;
        line.moveTo(0, yOf(c.bins[0]));
        for (int i = 1; i < 256; ++i)
            line.lineTo(w * i / 255, yOf(c.bins[i]));
        if (m_style == Style::FilledLines) {
            QPainterPath area = line;
            // The area is closed along the bottom edge so that the space beneath the line is
            // filled.
            area.lineTo(w, h);
            area.lineTo(0, h);
            p.fillPath(area, fill);
        }
        p.setPen(QPen(c.color, 1.5));
        p.drawPath(line);
    }
}

TfrmHistogram::TfrmHistogram(ie::Bitmap picture, QWidget* parent)
    : QDialog(parent)
    , m_picture(std::move(picture)) {
    setObjectName("TfrmHistogram");
    setWindowTitle(Translate("Histogram"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    cmbChannel = new QComboBox();
    cmbChannel->setObjectName("cmbChannel");
    for (const char* c : { "RGB (Gray)", "RGB (All)", "Red", "Green", "Blue", "Hue" })
        cmbChannel->addItem(Translate(c));
    cmbStyle = new QComboBox();
    cmbStyle->setObjectName("cmbStyle");
    for (const char* s : { "Bars", "Lines", "Combined" })
        cmbStyle->addItem(Translate(s));
    // Index 2 is "Combined", which becomes Style::FilledLines through the cast in
    // refreshHistogram.
    cmbStyle->setCurrentIndex(2);
    form->addRow(Translate("Channel") + ":", cmbChannel);
    form->addRow(Translate("Style") + ":", cmbStyle);
    layout->addLayout(form);
    histogramBox = new HistogramBox();
    histogramBox->setMinimumSize(384, 200);
    layout->addWidget(histogramBox, 1);
    auto* close = new QPushButton(Translate("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(cmbChannel, &QComboBox::currentIndexChanged, this, [this] { refreshHistogram(); });
    connect(cmbStyle, &QComboBox::currentIndexChanged, this, [this] { refreshHistogram(); });
    // Draws once before the dialog is first shown.
    refreshHistogram();
}

void TfrmHistogram::refreshHistogram() {
    std::vector<HistogramBox::Curve> curves;
    for (const auto& [channel, color] : channelsOf(cmbChannel->currentIndex()))
        curves.push_back({ ie::proc::histogram(m_picture, channel), color });
    histogramBox->setCurves(std::move(curves), HistogramBox::Style(cmbStyle->currentIndex()));
}

} // namespace vst::adjust

// The histogram dialog: the histogram of the variant's merged picture by channel, drawn as bars,
// lines or filled lines.
#pragma once

#include "proc/analysis/Histogram.h"

#include <QDialog>
#include <QWidget>
#include <vector>

class QComboBox;

namespace ie {
class Document;
}

namespace vst::adjust {

/// The picture the histogram counts: every layer merged except paths above the background.
ie::Bitmap histogramPicture(const ie::Document& doc);

/// Draws one or more 256-bin histograms scaled to the highest bin.
class HistogramBox : public QWidget {
public:
    enum class Style { Bars, Lines, FilledLines };
    struct Curve {
        ie::proc::Histogram bins;
        QColor color;
    };
    void setCurves(std::vector<Curve> curves, Style style);
    const std::vector<Curve>& curves() const { return m_curves; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Curve> m_curves;
    Style m_style = Style::FilledLines;
};

/// Made for each use, on a copy of the picture.
class TfrmHistogram : public QDialog {
public:
    explicit TfrmHistogram(ie::Bitmap picture, QWidget* parent = nullptr);
    /// Counts the chosen channel(s) and redraws.
    void refreshHistogram();

    QComboBox* cmbChannel = nullptr;
    QComboBox* cmbStyle = nullptr;
    HistogramBox* histogramBox = nullptr;

private:
    ie::Bitmap m_picture;
};

} // namespace vst::adjust

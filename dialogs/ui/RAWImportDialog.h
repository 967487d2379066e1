// The RAW import dialog: a preview of a camera RAW file at the chosen decoding options, a few
// metadata fields, and the options the opener then decodes the file with.
#pragma once

#include "dialogs/RawImportOptions.h"
#include "document/Document.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

namespace ie {
class ImageView;
}

namespace vst::dialogs {

/// One instance for the whole run: the options stay as last chosen between files. `Tag` is 0
/// while shown and after Cancel, 1 after "Open"; it keeps its value after the dialog closes.
class TFormRAWImport : public QDialog {
public:
    explicit TFormRAWImport(QWidget* parent = nullptr);
    ~TFormRAWImport() override;

    /// The RAW file to preview; set by the opener before showing.
    QString fFilename;
    int Tag = 0;

    /// Translates the texts, fills the controls from the current options, Tag := 0, and starts
    /// loading the preview (what showing the dialog does).
    void FormShow();
    /// Loads the preview at the options the controls show (off the interface thread).
    void LoadPreview();
    /// "Set Defaults": the default options back in the controls, and a new preview.
    void btnDefaultsClick();

    /// The decoding options the controls stand for: what the opener decodes the file with.
    ie::io::RawParams rawParams() const;
    /// The controls as values.
    RawImportControls controls() const;
    void setControls(const RawImportControls& c);

    /// True while no preview load is running.
    bool previewIdle() const { return m_running == 0; }
    /// The number of preview loads started so far.
    int previewLoads() const { return m_loads; }
    /// The decoded preview (empty before the first load or after a failed one).
    const ie::Document& preview() const { return *m_preview; }

    ie::ImageView* ImageEnView1 = nullptr;
    QLineEdit* edPath = nullptr;
    QLineEdit *edtCamera = nullptr, *edtDimensions = nullptr, *edtDate = nullptr;
    QLineEdit *edtLens = nullptr, *edtAperture = nullptr, *edtFocalLength = nullptr;
    QComboBox *cmbEngine = nullptr, *cmbSize = nullptr;
    QCheckBox *chkAutoAdjustColors = nullptr, *chkUseAutoWB = nullptr, *chkUseCameraWB = nullptr;
    QCheckBox *chkQuickInterpolate = nullptr, *chkFourColorRGB = nullptr, *chkAutoBright = nullptr;
    QComboBox *cmbColorSpace = nullptr, *cmbHighlight = nullptr, *cmbInterpolation = nullptr;
    QSlider *trkGamma = nullptr, *trkGammaSlope = nullptr, *trkBright = nullptr;
    QCheckBox* chApplyToAll = nullptr;
    QTimer* tmrReload = nullptr;
    QPushButton *btnOpen = nullptr, *btnCancel = nullptr, *btnDefaults = nullptr;
    QToolButton *btnRotateLeft = nullptr, *btnRotateRight = nullptr;
    QToolButton *btnZoom = nullptr, *btnScroll = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildControls();
    QWidget* buildPreview();
    void translateTexts();
    void updateEnabledStates();
    void controlChanged();
    void previewLoaded(int run, ie::Bitmap bitmap, const ie::io::Metadata& metadata,
        std::pair<int, int> size, const QString& error);
    void showFacts(const RawPreviewFacts& facts);
    void rotatePreview(double degrees);
    void showPreview(std::unique_ptr<ie::Document> doc);

    std::unique_ptr<ie::Document> m_preview;
    QLabel *lblHighlight = nullptr, *lblGamma = nullptr, *lblGammaSlope = nullptr;
    QList<QLabel*> m_labels;
    bool m_filling = false;
    int m_run = 0;
    int m_running = 0;
    int m_loads = 0;
};

} // namespace vst::dialogs

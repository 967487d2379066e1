// The image information dialog: General, EXIF and IPTC pages about the active variant, with the
// EXIF and IPTC values editable and written into the variant's metadata.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;

namespace vst::project {
class VariantView;
}

namespace vst::dialogs {

/// One instance for the whole run; each showing refills the pages from the variant.
class TFormImageInfo : public QDialog {
public:
    explicit TFormImageInfo(QWidget* parent = nullptr);

    /// Fills the three pages from `view` (translating the texts) before the dialog is shown.
    void FormShow(project::VariantView& view);

    /// Called after a write changed the variant's metadata (it is marked modified then).
    std::function<void()> onChanged;

    void Button1Click(); ///< EXIF "Write"
    void btnSaveChangesClick(); ///< IPTC "Write"
    void cmbIPTCChange();
    /// True once the unique-colour count is in its row (it is counted off the interface).
    bool uniqueColorsReady() const { return m_colorsReady; }

    QTabWidget* pages = nullptr;
    QTableWidget* StringGridGeneral = nullptr;
    QTableWidget* StringGridEXIF = nullptr;
    QCheckBox* chEXIF = nullptr;
    QPushButton* Button1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTableWidget* StringGridIPTC = nullptr;
    QComboBox* cmbIPTC = nullptr;
    QPushButton* btnSaveChanges = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QTimer* Timer2 = nullptr;

private:
    void fillGeneral();
    void fillExif();
    void fillIptc();
    void countUniqueColors();
    /// Shows refused values with their reasons.
    void reportRefused(const QStringList& lines);
    void acknowledge(QPushButton* button, QProgressBar* bar, QTimer* timer);
    void written();

    QPointer<project::VariantView> m_view;
    std::vector<std::string> m_exifShown; // as filled, so only edited rows are written
    int m_colorsRun = 0;
    bool m_colorsReady = false;
};

} // namespace vst::dialogs

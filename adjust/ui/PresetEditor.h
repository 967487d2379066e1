// The presets editor: add, edit, rename and remove presets; the files are rewritten on close.
#pragma once

#include "adjust/PresetFiles.h"
#include "adjust/ui/PreviewsDialog.h"
#include "project/ui/PanelContext.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace vst::adjust {

class TFormPresetEditor : public QDialog {
public:
    /// `folder` holds the preset files; `samplePhoto` is the picture the previews show.
    TFormPresetEditor(QString folder, QString samplePhoto, QWidget* parent = nullptr);

    /// Loads the files into the list (run each time the window is shown).
    void FormShow();
    /// Rewrites both files from the list (run whenever the window closes).
    void FormClose();
    void Button1Click(); ///< Add
    void Button3Click(); ///< Remove
    void Button4Click(); ///< Edit...
    void Button5Click(); ///< Rename...
    void UpdateButtons();

    /// The effect texts, index-parallel to lbPresetNames.
    QStringList PresetsData;
    /// The name box; the program shows QInputDialog.
    project::AskText askText;
    /// The previews dialog; tests answer in its place (none: Cancel).
    std::function<std::optional<ie::ImageEffect>(const ie::Bitmap&, const PreviewsRequest&)>
        runPreviews;

    QListWidget* lbPresetNames = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    /// The previews dialog on the sample photo; none when it is missing or cancelled.
    std::optional<ie::ImageEffect> compose(std::optional<ie::ImageEffect> initial);

    QString m_folder;
    QString m_samplePhoto;
};

} // namespace vst::adjust

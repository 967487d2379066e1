// "New Variants with Presets": tick the presets to make variants from, each shown as a
// thumbnail of the user's own picture with the preset applied.
#pragma once

#include "adjust/PresetFiles.h"
#include "adjust/PresetVariants.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vst::adjust {

class PreviewRenderer;

class TFormPresetSelection : public QDialog {
public:
    explicit TFormPresetSelection(QString folder, QWidget* parent = nullptr);
    ~TFormPresetSelection() override;

    /// Texts, the list from the files, the ticks restored (run each time it is shown).
    void FormShow();
    void Button1Click(); ///< Check All
    void Button3Click(); ///< Uncheck All
    void Button4Click(); ///< Presets Editor...
    void okClick();
    void UpdateButtons();
    /// The picture the thumbnails show each preset on (a reduced copy of the active variant).
    void setPicture(const ie::Bitmap& picture);
    /// The positions of the ticked presets, in list order.
    std::vector<int> tickedPositions() const;
    MultiLayerMethod method() const;

    int Tag = 0;
    QStringList SelectedPresetsList;
    /// Runs the presets editor (set by the owner).
    std::function<void()> runPresetEditor;

    QListWidget* lbPresetNames = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbMultilayersProcessingMethod = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadList(const QStringList& tickNames);
    void makeThumbnails();

    QString m_folder;
    ie::Bitmap m_picture;
    std::vector<std::unique_ptr<PreviewRenderer>> m_thumbnails;
    bool m_filling = false;
};

} // namespace vst::adjust

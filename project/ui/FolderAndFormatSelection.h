// The folder-and-format dialog of Save As, Export As and the batch commands: an output folder
// with New Folder and Rename, a file name, a format with its parameters, the variants to write
// and the size.
#pragma once

#include "io/FormatParams.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace vst::project {

class FormatParamsDialog;

/// Created once and reused: folder, format, check boxes and parameters stay between uses.
/// Callers show or hide the panels, then read `Tag` (1 after OK) and the controls.
class TFormFolderAndFormatSelection : public QDialog {
public:
    explicit TFormFolderAndFormatSelection(QWidget* parent = nullptr);

    /// The chosen folder (Edit1's text).
    QString folder() const;
    /// Shows `path` in the folder field and selects it in the tree.
    void setFolder(const QString& path);
    /// The extension of the selected image format (".jpg" ...).
    QString selectedExtension() const;
    /// Selects the image format of `extension` when listed.
    void selectExtension(const QString& extension);

    void FormShow();
    void UpdateOkButton();
    void Button2Click();
    void Button3Click();
    void btNewFolderClick();
    void btRenameFolderClick();
    void btParametersClick();
    void cmbImageFormatsChange();
    void cmbSizeTypeCloseUp();
    void EdWidthChange();
    void EdHeightChange();
    void btnLinkClick();
    void chSizeDontChangeClick();

    QTreeView* IEFolderTree1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QWidget* PanFileName = nullptr;
    QLineEdit* EdFileName = nullptr;
    QWidget* PanFormat = nullptr;
    QComboBox* cmbImageFormats = nullptr;
    QComboBox* cmbNativeFormat = nullptr;
    QPushButton* btParameters = nullptr;
    QWidget* PanParameters = nullptr;
    QCheckBox* ChDefaultVariants = nullptr;
    QCheckBox* ChOtherVariants = nullptr;
    QLineEdit* EdWidth = nullptr;
    QLineEdit* EdHeight = nullptr;
    QToolButton* btnLink = nullptr;
    QComboBox* cmbSizeType = nullptr;
    QCheckBox* chSizeDontChange = nullptr;
    QWidget* Panel3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* btNewFolder = nullptr;
    QPushButton* btRenameFolder = nullptr;
    /// The export format parameters the parameters dialogs edit (formatparams.dt).
    ie::io::FormatParams ImageEnIO1;

    bool SkipChanges = false;
    int ActualBitmapWidth = 0;
    int ActualBitmapHeight = 0;
    int Tag = 0;

    /// Asks for a folder name (title, prompt, preset); none when cancelled. The program shows
    /// an input box; tests answer.
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)>
        askFolderName;
    /// Runs a format's parameters dialog modally; tests drive it instead.
    std::function<void(FormatParamsDialog&)> runParamsDialog;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildFolderColumn(QWidget* column);
    QWidget* buildFileNamePanel();
    QWidget* buildFormatPanel();
    QWidget* buildParametersPanel();
    void connectControls();
    /// Selects the chosen folder in the tree once the tree has loaded it.
    void showFolderInTree();
    void sizeFieldChanged(QLineEdit* typed, QLineEdit* other, int typedActual, int otherActual);
    bool sizeFieldsValid() const;
    /// Warns when `path` exists already.
    bool folderTaken(const QString& path) const;

    QFileSystemModel* m_folderModel = nullptr;
    QLabel* m_lblFileName = nullptr;
    QLabel* m_lblFormat = nullptr;
    QLabel* m_lblWhat = nullptr;
    QLabel* m_lblSize = nullptr;
    QLabel* m_lblWidth = nullptr;
    QLabel* m_lblHeight = nullptr;
};

} // namespace vst::project

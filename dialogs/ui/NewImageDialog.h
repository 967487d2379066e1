// The New Image dialog: a title, a size in a unit at a resolution, a fill, and the size
// templates of seven categories.
#pragma once

#include "dialogs/SizeTemplates.h"
#include "project/ui/EditorTabs.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vst::dialogs {

/// One instance for the whole run: size, unit, DPI and fill carry over between uses; the title
/// and the category are reset at each showing. `Tag` is 1 after OK.
class TFormNewImage : public QDialog {
public:
    explicit TFormNewImage(QWidget* parent = nullptr);

    /// The answer in pixels, or none when the fields hold no valid size.
    std::optional<project::NewImageRequest> request() const;

    void FormShow();
    void Button1Click();
    void cmbUnitsCloseUp();
    void cmbTemplateCategoryChange();
    void ButtonGroup1ButtonClicked(int index);
    void ComboBox1Change();
    void IEColorButton1Click();
    void UpdateOkButton();

    QLineEdit* Edit1 = nullptr;
    QLineEdit* EdWidth = nullptr;
    QLineEdit* EdHeight = nullptr;
    QComboBox* cmbUnits = nullptr;
    QLineEdit* edDPI = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QToolButton* IEColorButton1 = nullptr;
    QComboBox* cmbTemplateCategory = nullptr;
    QWidget* ButtonGroup1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    int Tag = 0;
    QColor customColor = Qt::white;

    /// The side of the template buttons' icons.
    static constexpr int kButtonHeight = 100;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void translate();
    QLabel* addLabel(const char* english);
    void showSwatch();

    SizeUnit m_lastUnit = SizeUnit::Pixels;
    std::vector<SizeTemplate> m_templates;
    std::vector<QToolButton*> m_templateButtons;
    QVBoxLayout* m_buttonsLayout = nullptr;
    std::vector<std::pair<QLabel*, QString>> m_labels;
};

/// A number as the fields hold it (the locale's decimal separator or a point); none when the
/// text is not a number.
std::optional<double> fieldNumber(const QString& text);

} // namespace vst::dialogs

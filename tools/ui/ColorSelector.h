// The colour selector: a hue/saturation/value box, numeric and hexadecimal fields, a screen
// colour picker and the palette categories of the palettes folder.
#pragma once

#include "tools/PaletteFile.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace vst::tools {

class THSVBox;
class ColorPaletteGrid;

/// The category selected when the selector last closed; empty at start, not stored.
extern QString LastColorCategory;

/// Made for one prompt and freed afterwards. Category and palette changes go to disk at once.
/// `Tag` is 1 after OK.
class TfrmColorSelector : public QDialog {
public:
    /// `palettesFolder` holds the ".pal" category files.
    explicit TfrmColorSelector(const QString& palettesFolder, QWidget* parent = nullptr);

    /// Sets the box to `color` and fills the fields.
    void setColor(const QColor& color);
    QColor color() const;

    void FormShow();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void UpdateColors();
    void cmbCategoriesChange();
    void btnAddCategoryClick();
    void btnEditCategoryClick();
    void btnRemoveCategoryClick();
    void btnColorAddToCategoryClick();
    void RemoveColor1Click();
    void sortingClick(PaletteSort method);
    void IEColorPalette1CellClick(int index);
    void HSVBox1Change();
    void Edit1Change();
    void Edit4Change();
    void Edit5Change();
    void edHexChange();
    void btnColorPickClick();
    /// The screen picker's click: the colour of the screen pixel at `global` becomes the
    /// colour; where the desktop refuses to let the screen be read the user is told so.
    void pickScreenColorAt(QPoint global);

    /// The input box of the category commands (tests answer it); none when cancelled.
    std::function<std::optional<QString>(
        const QString& title, const QString& prompt, const QString& text)>
        askText;
    /// Reads one screen pixel; none where the platform refuses (tests replace it).
    std::function<std::optional<QColor>(QPoint global)> readScreenPixel;

    THSVBox* HSVBox1 = nullptr;
    QFrame* pnlColor = nullptr;
    QSpinBox* Edit1 = nullptr;
    QSpinBox* Edit2 = nullptr;
    QSpinBox* Edit3 = nullptr;
    QSpinBox* Edit4 = nullptr;
    QSpinBox* Edit5 = nullptr;
    QSpinBox* Edit6 = nullptr;
    QLineEdit* edHex = nullptr;
    QToolButton* btnColorPick = nullptr;
    QComboBox* cmbCategories = nullptr;
    QToolButton* btnAddCategory = nullptr;
    QToolButton* btnRemoveCategory = nullptr;
    QToolButton* btnEditCategory = nullptr;
    ColorPaletteGrid* IEColorPalette1 = nullptr;
    QToolButton* btnColorAddToCategory = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* RemoveColor1 = nullptr;
    QAction* Sorting1 = nullptr;
    QAction* None1 = nullptr;
    QAction* Hue1 = nullptr;
    QAction* Luminance1 = nullptr;
    QAction* Saturation1 = nullptr;
    int Tag = 0;
    bool fChanging = false;
    bool fPickerActive = false;

    QString palettesFolder() const { return m_folder; }
    /// The selected category, empty when none.
    QString selectedCategory() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build();
    void translate();
    /// Saves the grid into the selected category's file (none selected: nothing is saved).
    void saveCategory();
    void selectCategory(const QString& name);
    /// Checks a typed category name; warns and returns false when it is refused.
    bool acceptCategoryName(const QString& name);
    void reportUnreadable(const QString& path, const QString& problem);

    QString m_folder;
    /// The loaded category's file could not be read: it is not overwritten from the grid.
    bool m_loadFailed = false;
};

} // namespace vst::tools

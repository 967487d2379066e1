/*
 * Implements a modal colour dialog whose hue/saturation/value box holds the one current colour.
 * The RGB, HSV and hex fields, the palette cells and the screen picker each write into that box,
 * and HSVBox1Change then copies it back out to every field and the swatch, with a guard flag so
 * those copies do not re-enter the field handlers. Palette categories are files in the palettes
 * folder: the combo lists them, cmbCategoriesChange loads the selected one into the grid, and
 * every grid edit is written back at once through saveCategory unless that load failed. The
 * selected category is kept across dialogs in LastColorCategory, set on close and restored on
 * show.
 */
#include "tools/ui/ColorSelector.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "tools/ColorText.h"
#include "tools/NameRules.h"
#include "tools/ui/ColorPaletteGrid.h"
#include "tools/ui/HSVBox.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::tools {

using app::Translate;

// Global, so it outlives each dialog; written in FormClose, read in FormShow, and empty until some
// dialog has closed with a category selected.
QString LastColorCategory;

namespace {

// The label text becomes only the accessible name; the visible label is made separately in build.
// QSpinBox::setValue clamps to 0..maximum.
QSpinBox* numberField(QWidget* parent, const char* name, const char* label, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, maximum);
    box->setAccessibleName(QString::fromUtf8(label));
    return box;
}

// The fixed 26 by 24 size keeps every small button the same size whatever its text or icon.
QToolButton* smallButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setFixedSize(26, 24);
    return b;
}

// A pipette: the screen picker's button.
QIcon pickerIcon() {
    // Drawn at run time on a transparent 16 by 16 pixmap: a round-capped line for the stem and a
    // small filled circle for the bulb.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 220, 220), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 13), QPointF(10, 6));
    p.setBrush(QColor(220, 220, 220));
    p.drawEllipse(QPointF(11.5, 4.5), 2.5, 2.5);
    return QIcon(pixmap);
}

// The pixel under `global` as the screen shows it; none when the platform will not say.
std::optional<QColor> grabScreenPixel(QPoint global) {
    // Wayland compositors hand out no screen contents; a grab there comes back black or empty.
    if (QGuiApplication::platformName().startsWith("wayland")) return std::nullopt;
    // screenAt gives null when no screen contains the point, e.g. a point in a gap between
    // monitors.
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen) return std::nullopt;
    // grabWindow wants coordinates relative to that screen: a global (2000, 50) on a screen whose
    // top-left is (1920, 0) grabs local (80, 50). Window id 0 grabs the whole screen.
    const QPoint local = global - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    if (pixel.isNull()) return std::nullopt;
    return pixel.pixelColor(0, 0);
}

// Files already reported as unreadable in this run: each is reported once.
QSet<QString>& reportedFiles() {
    // Shared by every dialog for the run; cmbCategoriesChange removes a path after it loads, so a
    // file that breaks again later is reported again.
    static QSet<QString> files;
    return files;
}

} // namespace

// askText and readScreenPixel get working defaults here but stay public so they can be replaced
// after construction.
TfrmColorSelector::TfrmColorSelector(const QString& palettesFolder, QWidget* parent)
    : QDialog(parent)
    , m_folder(palettesFolder) {
    setObjectName("frmColorSelector");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    askText = [this](const QString& title, const QString& prompt,
                  const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer
            = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, text, &ok);
        // Cancel gives none, so an accepted empty answer is still told apart from cancelling.
        return ok ? std::optional(answer) : std::nullopt;
    };
    readScreenPixel = grabScreenPixel;
    build();
    // Must follow build, which creates the root layout; SetFixedSize makes the dialog take its
    // layout's size and stops resizing.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Creates all child widgets, lays them out and connects their signals.
void TfrmColorSelector::build() {
    HSVBox1 = new THSVBox(this);
    HSVBox1->setObjectName("HSVBox1");
    HSVBox1->setFixedSize(290, 200);
    HSVBox1->onChange = [this] { HSVBox1Change(); };
    pnlColor = new QFrame(this);
    pnlColor->setObjectName("pnlColor");
    pnlColor->setFixedSize(64, 40);
    pnlColor->setFrameShape(QFrame::Box);
    pnlColor->setAutoFillBackground(true);
    auto* colorLabel = new QLabel(this);
    colorLabel->setObjectName("lblColor");

    // Ranges are 0-255 for red, green and blue, 0-359 for hue and 0-99 for saturation and value.
    Edit1 = numberField(this, "Edit1", "R", 255);
    Edit2 = numberField(this, "Edit2", "G", 255);
    Edit3 = numberField(this, "Edit3", "B", 255);
    Edit4 = numberField(this, "Edit4", "H", 359);
    Edit5 = numberField(this, "Edit5", "S", 99);
    Edit6 = numberField(this, "Edit6", "V", 99);
    edHex = new QLineEdit("0", this);
    edHex->setObjectName("edHex");
    edHex->setAccessibleName("Hex");
    edHex->setMaxLength(7);
    edHex->setFixedWidth(80);
    btnColorPick = smallButton(this, "btnColorPick", QString());
    btnColorPick->setIcon(pickerIcon());

    auto* fields = new QGridLayout();
    const std::pair<const char*, QSpinBox*> rows[] = { { "R", Edit1 }, { "G", Edit2 },
        { "B", Edit3 }, { "H", Edit4 }, { "S", Edit5 }, { "V", Edit6 } };
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromUtf8(rows[i].first), this);
        label->setBuddy(rows[i].second);
        // i % 3 picks the row and i / 3 the column pair: R, G, B go to columns 0 and 1, H, S, V to
        // columns 2 and 3; e.g. i = 4 (S) lands on row 1, columns 2 and 3.
        fields->addWidget(label, i % 3, (i / 3) * 2);
        fields->addWidget(rows[i].second, i % 3, (i / 3) * 2 + 1);
    }
    auto* hexLabel = new QLabel("Hex:", this);
    hexLabel->setBuddy(edHex);
    // The hex row sits under both triples: its edit spans columns 1 and 2, the picker takes column
    // 3.
    fields->addWidget(hexLabel, 3, 0);
    fields->addWidget(edHex, 3, 1, 1, 2);
    fields->addWidget(btnColorPick, 3, 3);

    cmbCategories = new QComboBox(this);
    cmbCategories->setObjectName("cmbCategories");
    cmbCategories->setMinimumWidth(150);
    btnAddCategory = smallButton(this, "btnAddCategory", "+");
    btnRemoveCategory = smallButton(this, "btnRemoveCategory", "-");
    btnEditCategory = smallButton(this, "btnEditCategory", "...");
    btnColorAddToCategory = smallButton(this, "btnColorAddToCategory", QString());
    btnColorAddToCategory->setIcon(QIcon::fromTheme("list-add"));
    // Without a themed list-add icon the button falls back to an arrow character.
    if (btnColorAddToCategory->icon().isNull()) btnColorAddToCategory->setText("\u2b07");
    IEColorPalette1 = new ColorPaletteGrid(this);
    IEColorPalette1->setObjectName("IEColorPalette1");
    IEColorPalette1->setFixedSize(290, 108);
    IEColorPalette1->onCellClick = [this](int index) { IEColorPalette1CellClick(index); };
    // Makes the grid emit customContextMenuRequested, handled below, in place of a default menu.
    IEColorPalette1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    RemoveColor1 = PopupMenu1->addAction(QString());
    RemoveColor1->setObjectName("RemoveColor1");
    PopupMenu1->addSeparator();
    QMenu* sorting = PopupMenu1->addMenu(QString());
    Sorting1 = sorting->menuAction();
    // A QActionGroup is exclusive by default, so checking one sort method unchecks the other
    // three.
    auto* group = new QActionGroup(this);
    const std::pair<QAction**, PaletteSort> sorts[]
        = { { &None1, PaletteSort::None }, { &Hue1, PaletteSort::Hue },
              { &Luminance1, PaletteSort::Luminance }, { &Saturation1, PaletteSort::Saturation } };
    // Each new action is stored through its member pointer, and the method is captured by value
    // for its trigger.
    for (const auto& [slot, method] : sorts) {
        *slot = sorting->addAction(QString());
        (*slot)->setCheckable(true);
        group->addAction(*slot);
        connect(*slot, &QAction::triggered, this, [this, method] { sortingClick(method); });
    }
    None1->setObjectName("None1");
    Hue1->setObjectName("Hue1");
    Luminance1->setObjectName("Luminance1");
    Saturation1->setObjectName("Saturation1");
    None1->setChecked(true);
    connect(RemoveColor1, &QAction::triggered, this, [this] { RemoveColor1Click(); });
    connect(IEColorPalette1, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // Re-evaluated on every opening, so Remove Color is enabled only while a cell is selected.
        RemoveColor1->setEnabled(IEColorPalette1->selectedIndex() >= 0);
        // The request carries grid-local coordinates; popup needs global ones.
        PopupMenu1->popup(IEColorPalette1->mapToGlobal(at));
    });

    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");

    auto* colorColumn = new QVBoxLayout();
    colorColumn->addWidget(colorLabel);
    colorColumn->addWidget(pnlColor);
    colorColumn->addStretch(1);
    auto* top = new QHBoxLayout();
    top->addLayout(fields);
    top->addSpacing(12);
    top->addLayout(colorColumn);
    auto* categories = new QHBoxLayout();
    categories->addWidget(cmbCategories, 1);
    categories->addWidget(btnAddCategory);
    categories->addWidget(btnRemoveCategory);
    categories->addWidget(btnEditCategory);
    categories->addWidget(btnColorAddToCategory);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* root = new QVBoxLayout(this);
    root->addWidget(HSVBox1);
    root->addLayout(top);
    root->addLayout(categories);
    root->addWidget(IEColorPalette1);
    root->addLayout(buttons);

    // All three RGB fields share Edit1Change, which reads all three at once; S and V share
    // Edit5Change the same way.
    for (QSpinBox* rgb : { Edit1, Edit2, Edit3 })
        connect(rgb, &QSpinBox::valueChanged, this, [this] { Edit1Change(); });
    connect(Edit4, &QSpinBox::valueChanged, this, [this] { Edit4Change(); });
    for (QSpinBox* sv : { Edit5, Edit6 })
        connect(sv, &QSpinBox::valueChanged, this, [this] { Edit5Change(); });
    // textEdited fires only on user typing, not on the setText in HSVBox1Change, so writing the
    // hex field back does not loop.
    connect(edHex, &QLineEdit::textEdited, this, [this] { edHexChange(); });
    connect(btnColorPick, &QToolButton::clicked, this, [this] { btnColorPickClick(); });
    // activated fires only on a user choice, never on setCurrentIndex, so each code path that
    // changes the selection calls cmbCategoriesChange itself.
    connect(cmbCategories, &QComboBox::activated, this, [this] { cmbCategoriesChange(); });
    connect(btnAddCategory, &QToolButton::clicked, this, [this] { btnAddCategoryClick(); });
    connect(btnRemoveCategory, &QToolButton::clicked, this, [this] { btnRemoveCategoryClick(); });
    connect(btnEditCategory, &QToolButton::clicked, this, [this] { btnEditCategoryClick(); });
    connect(btnColorAddToCategory, &QToolButton::clicked, this,
        [this] { btnColorAddToCategoryClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Fills the fields and swatch from the box's starting colour before any setColor.
    HSVBox1Change();
}

// Run on every show, so texts follow the language in force at that moment.
void TfrmColorSelector::translate() {
    setWindowTitle(Translate("Select Color"));
    // The colour label is no member, so it is found by the object name build gave it.
    findChild<QLabel*>("lblColor")->setText(Translate("Color") + ":");
    Button1->setText(Translate("OK"));
    Button2->setText(Translate("Cancel"));
    const std::pair<QWidget*, const char*> hints[] = { { btnAddCategory, "Add Category" },
        { btnRemoveCategory, "Remove Category" }, { btnEditCategory, "Edit Name of Category" },
        { btnColorAddToCategory, "Add color to current category" },
        { btnColorPick, "Pick Color" } };
    for (const auto& [widget, hint] : hints) {
        widget->setToolTip(Translate(hint));
        // Each small button's accessible name is its translated tooltip.
        widget->setAccessibleName(widget->toolTip());
    }
    HSVBox1->setAccessibleName(Translate("Color"));
    pnlColor->setAccessibleName(Translate("Color"));
    cmbCategories->setAccessibleName(Translate("Category"));
    IEColorPalette1->setAccessibleName(Translate("Colors"));
    RemoveColor1->setText(Translate("Remove Color"));
    Sorting1->setText(Translate("Sorting"));
    None1->setText(Translate("None"));
    Hue1->setText(Translate("Hue"));
    Luminance1->setText(Translate("Luminance"));
    Saturation1->setText(Translate("Saturation"));
}

void TfrmColorSelector::showEvent(QShowEvent* event) {
    // FormShow runs before the base handler, so the list and texts are in place as the dialog
    // appears.
    FormShow();
    QDialog::showEvent(event);
}

// Resets the picker and Tag, rereads the categories from disk, then restores the remembered
// category if it still exists; cmbCategoriesChange is called because setCurrentIndex does not emit
// activated.
void TfrmColorSelector::FormShow() {
    translate();
    fPickerActive = false;
    Tag = 0;
    UpdateColors();
    if (!LastColorCategory.isEmpty() && cmbCategories->findText(LastColorCategory) >= 0) {
        cmbCategories->setCurrentIndex(cmbCategories->findText(LastColorCategory));
        cmbCategoriesChange();
    }
}

void TfrmColorSelector::FormClose() {
    // An empty selection leaves the previously remembered name in place.
    if (!selectedCategory().isEmpty()) LastColorCategory = selectedCategory();
}

// accept and reject both end in done, so the category is remembered whether the user confirms or
// cancels.
void TfrmColorSelector::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmColorSelector::Button1Click() {
    // Tag is set before accept; promptColor reads Tag, not exec's result.
    Tag = 1;
    accept();
}

void TfrmColorSelector::Button2Click() {
    reject();
}

QString TfrmColorSelector::selectedCategory() const {
    // currentIndex is -1 when the combo is empty or cleared.
    return cmbCategories->currentIndex() >= 0 ? cmbCategories->currentText() : QString();
}

void TfrmColorSelector::setColor(const QColor& color) {
    HSVBox1->setColor(color);
    HSVBox1Change();
}

QColor TfrmColorSelector::color() const {
    return HSVBox1->color();
}

// Keeps the selection by name if it still exists, else takes the first category, else none; e.g.
// after removing the selected "Warm" from "Cool" and "Warm", the selection falls to "Cool".
void TfrmColorSelector::UpdateColors() {
    const QString remembered = selectedCategory();
    cmbCategories->clear();
    cmbCategories->addItems(paletteCategoryNames(m_folder));
    const int again = remembered.isEmpty() ? -1 : cmbCategories->findText(remembered);
    cmbCategories->setCurrentIndex(again >= 0 ? again : (cmbCategories->count() > 0 ? 0 : -1));
    cmbCategoriesChange();
    // With one category left, removal is disabled, so the last one cannot be removed from here.
    btnRemoveCategory->setEnabled(cmbCategories->count() > 1);
}

void TfrmColorSelector::reportUnreadable(const QString& path, const QString& problem) {
    // Each path is warned about once per run, whichever dialog meets it.
    if (reportedFiles().contains(path)) return;
    reportedFiles().insert(path);
    app::TranslatedMessageDlg(
        Translate(problem) + "\r\n" + path, app::TMsgDlgType::mtWarning, app::mbOK);
}

void TfrmColorSelector::cmbCategoriesChange() {
    // The grid is emptied and the failure flag reset first, so a failed load leaves an empty,
    // flagged grid.
    IEColorPalette1->setColors({});
    m_loadFailed = false;
    const QString name = selectedCategory();
    if (name.isEmpty()) return;
    const QString path = paletteFile(m_folder, name);
    try {
        IEColorPalette1->setColors(readPaletteFile(path));
        // The checked menu item decides the order the freshly loaded colours are shown in; None
        // keeps the file's order.
        IEColorPalette1->setSortMethod(None1->isChecked() ? PaletteSort::None
                : Hue1->isChecked()                       ? PaletteSort::Hue
                : Luminance1->isChecked()                 ? PaletteSort::Luminance
                                                          : PaletteSort::Saturation);
        // A successful load forgets an earlier report, so a later failure of the same file is
        // shown again.
        reportedFiles().remove(path);
    } catch (const std::exception& e) {
        // The grid stays empty and the file is left as it is, so nothing of it is lost.
        m_loadFailed = true;
        reportUnreadable(path, QString::fromStdString(e.what()));
    }
}

void TfrmColorSelector::saveCategory() {
    const QString name = selectedCategory();
    // After a failed load the grid is empty, and writing it would replace the unreadable file's
    // contents.
    if (name.isEmpty() || m_loadFailed) return;
    try {
        writePaletteFile(paletteFile(m_folder, name), IEColorPalette1->colors());
    } catch (const std::exception& e) {
        // Write errors are shown every time, unlike the once-per-file load warnings.
        app::TranslatedMessageDlg(
            QString::fromStdString(e.what()), app::TMsgDlgType::mtError, app::mbOK);
    }
}

void TfrmColorSelector::selectCategory(const QString& name) {
    const int index = cmbCategories->findText(name);
    // An unknown name leaves the selection and grid unchanged.
    if (index < 0) return;
    cmbCategories->setCurrentIndex(index);
    cmbCategoriesChange();
}

// Invalid characters are checked first; duplicates are compared ignoring case against the files on
// disk, so "Warm" is refused when "warm" exists.
bool TfrmColorSelector::acceptCategoryName(const QString& name) {
    if (ContainsInvalidNameChars(name)) {
        app::TranslatedMessageDlg(
            Translate("The name cannot contain the following characters: < > : \" / \\ | ? *"),
            app::TMsgDlgType::mtWarning, app::mbOK);
        return false;
    }
    for (const QString& existing : paletteCategoryNames(m_folder))
        if (existing.toLower() == name.toLower()) {
            app::TranslatedMessageDlg(
                Translate("Category with the same name already exists. Please enter another name."),
                app::TMsgDlgType::mtWarning, app::mbOK);
            return false;
        }
    return true;
}

void TfrmColorSelector::btnAddCategoryClick() {
    const auto answer = askText(Translate("New Category"), Translate("Specify new name") + ":", {});
    if (!answer) return;
    const QString name = answer->trimmed();
    // A blank or whitespace-only answer is dropped without a message.
    if (name.isEmpty() || !acceptCategoryName(name)) return;
    // mkpath lets the first category be made even when the palettes folder does not exist yet.
    QDir().mkpath(m_folder);
    QFile file(paletteFile(m_folder, name));
    if (!file.open(QIODevice::WriteOnly)) {
        app::TranslatedMessageDlg(Translate("Unable to create file:") + "\r\n" + file.fileName(),
            app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    // Opening for writing and closing at once leaves an empty category file.
    file.close();
    // The list is reread first so the new name is in it for selectCategory to find.
    UpdateColors();
    selectCategory(name);
}

void TfrmColorSelector::btnEditCategoryClick() {
    const QString old = selectedCategory();
    if (old.isEmpty()) return;
    const auto answer
        = askText(Translate("Rename Category"), Translate("Specify new name") + ":", old);
    if (!answer) return;
    const QString name = answer->trimmed();
    // A change of case only, e.g. "warm" to "Warm", is ignored here, since acceptCategoryName
    // would refuse it as a duplicate of itself.
    if (name.isEmpty() || name.toLower() == old.toLower() || !acceptCategoryName(name)) return;
    if (!QFile::rename(paletteFile(m_folder, old), paletteFile(m_folder, name))) {
        app::TranslatedMessageDlg(
            Translate("Unable to rename file:") + "\r\n" + paletteFile(m_folder, old),
            app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    UpdateColors();
    selectCategory(name);
}

void TfrmColorSelector::btnRemoveCategoryClick() {
    const QString name = selectedCategory();
    if (name.isEmpty()) return;
    // "%s" is replaced after translating, so translations keep the placeholder wherever they put
    // it.
    const int answer
        = app::TranslatedMessageDlg(Translate("Remove the category \"%s\"?").replace("%s", name),
            app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbCancel);
    if (answer != app::mrYes) return;
    QFile::remove(paletteFile(m_folder, name));
    // Clearing the selection first gives UpdateColors no remembered name, so it selects the first
    // remaining category.
    cmbCategories->setCurrentIndex(-1);
    UpdateColors();
}

void TfrmColorSelector::btnColorAddToCategoryClick() {
    // addColor sorts by the current method before the file is written, so the file keeps the
    // sorted order.
    IEColorPalette1->addColor(HSVBox1->color());
    saveCategory();
}

void TfrmColorSelector::RemoveColor1Click() {
    // Nothing is written when no cell was selected.
    if (IEColorPalette1->removeSelected()) saveCategory();
}

void TfrmColorSelector::sortingClick(PaletteSort method) {
    IEColorPalette1->setSortMethod(method);
    // Checking the matching action keeps the menu in step when this is called other than from the
    // menu; cmbCategoriesChange later reads these checks.
    QAction* item = method == PaletteSort::None ? None1
        : method == PaletteSort::Hue            ? Hue1
        : method == PaletteSort::Luminance      ? Luminance1
                                                : Saturation1;
    item->setChecked(true);
    // Sorting reorders the category file itself, not only the view.
    saveCategory();
}

void TfrmColorSelector::IEColorPalette1CellClick(int index) {
    // Out-of-range indices, including -1 for no cell, are ignored.
    if (index < 0 || index >= int(IEColorPalette1->colors().size())) return;
    HSVBox1->setColor(IEColorPalette1->colors()[std::size_t(index)]);
    HSVBox1Change();
}

void TfrmColorSelector::HSVBox1Change() {
    // setValue emits valueChanged, which would run Edit1Change and the rest mid-update; e.g. a new
    // red in Edit1 while Edit2 still holds the old green would send a mixed colour back to the
    // box.
    fChanging = true;
    Edit1->setValue(HSVBox1->red());
    Edit2->setValue(HSVBox1->green());
    Edit3->setValue(HSVBox1->blue());
    Edit4->setValue(HSVBox1->hue());
    Edit5->setValue(HSVBox1->saturation());
    Edit6->setValue(HSVBox1->value());
    edHex->setText(ColorToHexText(HSVBox1->red(), HSVBox1->green(), HSVBox1->blue()));
    fChanging = false;
    // The swatch shows the colour through its Window role, painted because build turned on
    // autoFillBackground.
    QPalette p = pnlColor->palette();
    p.setColor(QPalette::Window, HSVBox1->color());
    pnlColor->setPalette(p);
}

void TfrmColorSelector::Edit1Change() {
    if (fChanging) return;
    // All three fields are read together, whichever one changed.
    HSVBox1->SetRGB(Edit1->value(), Edit2->value(), Edit3->value());
    HSVBox1Change();
}

void TfrmColorSelector::Edit4Change() {
    if (fChanging) return;
    HSVBox1->setHue(Edit4->value());
    HSVBox1Change();
}

void TfrmColorSelector::Edit5Change() {
    if (fChanging) return;
    HSVBox1->setSaturation(Edit5->value());
    // One handler serves both fields, so both are applied each time.
    HSVBox1->setValue(Edit6->value());
    HSVBox1Change();
}

void TfrmColorSelector::edHexChange() {
    if (fChanging) return;
    int r = 0, g = 0, b = 0;
    // Text that does not parse, such as a half-typed value, leaves the colour unchanged.
    if (!HexTextToRGB(edHex->text().trimmed(), r, g, b)) return;
    HSVBox1->SetRGB(r, g, b);
    HSVBox1Change();
}

void TfrmColorSelector::btnColorPickClick() {
    // grabMouse routes the next press, wherever it is on screen, to this dialog's mousePressEvent.
    grabMouse(Qt::CrossCursor);
    fPickerActive = true;
}

void TfrmColorSelector::mousePressEvent(QMouseEvent* event) {
    // Without an active picker, presses get the normal dialog handling.
    if (!fPickerActive) {
        QDialog::mousePressEvent(event);
        return;
    }
    releaseMouse();
    pickScreenColorAt(event->globalPosition().toPoint());
}

void TfrmColorSelector::pickScreenColorAt(QPoint global) {
    // Cleared here too, so a direct call leaves no grab or picker state behind.
    fPickerActive = false;
    releaseMouse();
    // A missing readScreenPixel counts the same as a platform refusal.
    const std::optional<QColor> pixel = readScreenPixel ? readScreenPixel(global) : std::nullopt;
    if (!pixel) {
        app::TranslatedMessageDlg(
            Translate("This desktop does not let programs read colors from the screen."),
            app::TMsgDlgType::mtInformation, app::mbOK);
        return;
    }
    HSVBox1->setColor(*pixel);
    HSVBox1Change();
}

} // namespace vst::tools

/*
 * A modal dialog for choosing an output folder, a file name, a format and export settings: a
 * folder tree with a path field and New Folder and Rename buttons on the left, then the file name,
 * format and parameters panels, then the keep-both box beside OK and Cancel. Callers show or hide
 * the panels for each mode before showing the dialog, and read the answer from Tag, which FormShow
 * sets to 0 on every show and only OK sets to 1. UpdateOkButton runs again on each change and
 * enables OK only when the folder exists and every visible panel holds a usable value. The width
 * and height fields follow each other through ActualBitmapWidth and ActualBitmapHeight while the
 * link button is on.
 */
#include "project/ui/FolderAndFormatSelection.h"

#include "app/Translation.h"
#include "app/ui/FolderTree.h"
#include "app/ui/MessageDlg.h"
#include "project/OutputFormats.h"
#include "project/TargetNames.h"
#include "project/ui/FormatParamsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

namespace vst::project {

using app::Translate;

namespace {

// The keep-proportions toggle: two joined chain links when on, the links apart and dimmed when
// off, so the state shows whatever the style does with a checked button.
QPixmap chainPixmap(const QColor& color, bool joined) {
    // A 20 x 20 image with two 8 x 9 rounded links at x 6. Joined, they span y 1.5 to 10.5 and 9.5
    // to 18.5 and overlap by 1; apart, with a gap of 2.5 each way, they span -1 to 8 and 12 to 21,
    // leaving 4 pixels between them with the ends clipped.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2));
    const double gap = joined ? 0 : 2.5;
    p.drawRoundedRect(QRectF(6, 1.5 - gap, 8, 9), 4, 4);
    p.drawRoundedRect(QRectF(6, 9.5 + gap, 8, 9), 4, 4);
    return pixmap;
}

// The On pixmap is drawn joined in full colour and the Off pixmap apart at 45% alpha; QIcon
// chooses between them by the button's checked state.
QIcon linkIcon(const QColor& color) {
    QColor dim = color;
    dim.setAlphaF(0.45);
    QIcon icon;
    icon.addPixmap(chainPixmap(color, true), QIcon::Normal, QIcon::On);
    icon.addPixmap(chainPixmap(dim, false), QIcon::Normal, QIcon::Off);
    return icon;
}

QWidget* panel(const char* name) {
    auto* w = new QWidget();
    w->setObjectName(name);
    return w;
}

// Returns the same pointer, so a widget can be created, named and assigned in one expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// A whole number above 0, or none.
std::optional<int> positiveInt(const QLineEdit* edit) {
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok && v > 0 ? std::optional(v) : std::nullopt;
}

} // namespace

TFormFolderAndFormatSelection::TFormFolderAndFormatSelection(QWidget* parent)
    : QDialog(parent) {
    setObjectName("TFormFolderAndFormatSelection");
    auto* columns = new QHBoxLayout();
    auto* folderColumn = new QWidget();
    buildFolderColumn(folderColumn);
    columns->addWidget(folderColumn, 1);
    auto* right = new QVBoxLayout();
    right->addWidget(buildFileNamePanel());
    right->addWidget(buildFormatPanel());
    right->addWidget(buildParametersPanel());
    right->addStretch(1);
    columns->addLayout(right);

    // Panel3 holds the keep-both box; callers show it only for batch commands, and exportOptions
    // ignores the box while it is hidden.
    Panel3 = panel("Panel3");
    auto* keep = new QHBoxLayout(Panel3);
    keep->setContentsMargins(0, 0, 0, 0);
    CheckBox1 = named(new QCheckBox(), "CheckBox1");
    keep->addWidget(CheckBox1);
    Button2 = named(new QPushButton(), "Button2");
    Button2->setDefault(true);
    Button3 = named(new QPushButton(), "Button3");
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Panel3);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
    // Connected only after every widget exists, because the lambdas reach across all the panels.
    connectControls();
    cmbImageFormats->setCurrentIndex(0);
    // Gives none when the user cancels; on OK it gives the text, which may be empty, and the
    // callers check for that.
    askFolderName = [this](const QString& title, const QString& prompt, const QString& preset) {
        bool ok = false;
        const QString text
            = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, preset, &ok);
        return ok ? std::optional(text) : std::nullopt;
    };
    resize(820, 520);
}

void TFormFolderAndFormatSelection::buildFolderColumn(QWidget* column) {
    Edit1 = named(new QLineEdit(), "Edit1");
    IEFolderTree1 = app::newFolderTree(column, "IEFolderTree1");
    m_folderModel = app::folderModel(*IEFolderTree1);
    IEFolderTree1->setMinimumSize(320, 340);
    btNewFolder = named(new QPushButton(), "btNewFolder");
    btRenameFolder = named(new QPushButton(), "btRenameFolder");
    auto* folderButtons = new QHBoxLayout();
    folderButtons->addWidget(btNewFolder);
    folderButtons->addWidget(btRenameFolder);
    folderButtons->addStretch(1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Edit1);
    layout->addWidget(IEFolderTree1, 1);
    layout->addLayout(folderButtons);
}

QWidget* TFormFolderAndFormatSelection::buildFileNamePanel() {
    PanFileName = panel("PanFileName");
    auto* layout = new QVBoxLayout(PanFileName);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lblFileName = new QLabel();
    EdFileName = named(new QLineEdit(), "EdFileName");
    EdFileName->setMinimumWidth(340);
    layout->addWidget(m_lblFileName);
    layout->addWidget(EdFileName);
    return PanFileName;
}

QWidget* TFormFolderAndFormatSelection::buildFormatPanel() {
    PanFormat = panel("PanFormat");
    auto* layout = new QVBoxLayout(PanFormat);
    layout->setContentsMargins(0, 6, 0, 0);
    m_lblFormat = new QLabel();
    cmbImageFormats = named(new QComboBox(), "cmbImageFormats");
    cmbImageFormats->addItems(imageFormatEntries());
    cmbNativeFormat = named(new QComboBox(), "cmbNativeFormat");
    cmbNativeFormat->addItem(projectFormatEntry());
    btParameters = named(new QPushButton(), "btParameters");
    auto* row = new QHBoxLayout();
    row->addWidget(cmbImageFormats, 1);
    row->addWidget(cmbNativeFormat, 1);
    row->addWidget(btParameters);
    layout->addWidget(m_lblFormat);
    layout->addLayout(row);
    return PanFormat;
}

QWidget* TFormFolderAndFormatSelection::buildParametersPanel() {
    PanParameters = panel("PanParameters");
    auto* layout = new QVBoxLayout(PanParameters);
    layout->setContentsMargins(0, 6, 0, 0);
    m_lblWhat = new QLabel();
    m_lblWhat->setStyleSheet("font-weight: bold");
    ChDefaultVariants = named(new QCheckBox(), "ChDefaultVariants");
    ChOtherVariants = named(new QCheckBox(), "ChOtherVariants");
    m_lblSize = new QLabel();
    m_lblSize->setStyleSheet("font-weight: bold");
    chSizeDontChange = named(new QCheckBox(), "chSizeDontChange");
    m_lblWidth = new QLabel();
    m_lblHeight = new QLabel();
    EdWidth = named(new QLineEdit(), "EdWidth");
    EdHeight = named(new QLineEdit(), "EdHeight");
    for (QLineEdit* e : { EdWidth, EdHeight })
        e->setMaximumWidth(90);
    btnLink = named(new QToolButton(), "btnLink");
    btnLink->setCheckable(true);
    // The icon colour is taken from the palette once, when the dialog is built.
    btnLink->setIcon(linkIcon(palette().color(QPalette::ButtonText)));
    btnLink->setFixedSize(26, 52);
    cmbSizeType = named(new QComboBox(), "cmbSizeType");
    // Index 0 is pixels and 1 is percent; cmbSizeTypeCloseUp and sizeFieldChanged rely on this
    // order.
    cmbSizeType->addItems({ "px", "%" });
    auto* size = new QGridLayout();
    size->addWidget(m_lblWidth, 0, 0);
    size->addWidget(EdWidth, 0, 1);
    size->addWidget(m_lblHeight, 1, 0);
    size->addWidget(EdHeight, 1, 1);
    size->addWidget(btnLink, 0, 2, 2, 1);
    size->addWidget(cmbSizeType, 0, 3);
    size->setColumnStretch(4, 1);
    layout->addWidget(m_lblWhat);
    layout->addWidget(ChDefaultVariants);
    layout->addWidget(ChOtherVariants);
    layout->addSpacing(6);
    layout->addWidget(m_lblSize);
    layout->addWidget(chSizeDontChange);
    layout->addLayout(size);
    return PanParameters;
}

// The size fields use textEdited and the checkboxes use clicked, so changes made from code do not
// run these handlers, and callers that set them call the handlers themselves. The folder and name
// fields use textChanged, so setFolder also updates OK.
void TFormFolderAndFormatSelection::connectControls() {
    connect(IEFolderTree1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            // The chosen folder's path goes into Edit1, whose textChanged then updates OK.
            if (current.isValid()) Edit1->setText(m_folderModel->filePath(current));
        });
    // The tree loads folders in the background: choose the folder once the tree knows it.
    connect(m_folderModel, &QFileSystemModel::directoryLoaded, this, [this] {
        // Runs only while the tree has no current item, so later background loads never move a
        // folder the user has already chosen.
        if (!IEFolderTree1->currentIndex().isValid()) showFolderInTree();
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(EdFileName, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(cmbImageFormats, &QComboBox::currentIndexChanged, this,
        [this] { cmbImageFormatsChange(); });
    connect(cmbSizeType, &QComboBox::activated, this, [this] { cmbSizeTypeCloseUp(); });
    connect(EdWidth, &QLineEdit::textEdited, this, [this] { EdWidthChange(); });
    connect(EdHeight, &QLineEdit::textEdited, this, [this] { EdHeightChange(); });
    connect(btnLink, &QToolButton::clicked, this, [this] { btnLinkClick(); });
    connect(chSizeDontChange, &QCheckBox::clicked, this, [this] { chSizeDontChangeClick(); });
    connect(ChDefaultVariants, &QCheckBox::clicked, this, [this] { UpdateOkButton(); });
    connect(ChOtherVariants, &QCheckBox::clicked, this, [this] { UpdateOkButton(); });
    connect(btParameters, &QPushButton::clicked, this, [this] { btParametersClick(); });
    connect(btNewFolder, &QPushButton::clicked, this, [this] { btNewFolderClick(); });
    connect(btRenameFolder, &QPushButton::clicked, this, [this] { btRenameFolderClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

// The path as typed; it may not exist, which UpdateOkButton checks.
QString TFormFolderAndFormatSelection::folder() const {
    return Edit1->text();
}

void TFormFolderAndFormatSelection::setFolder(const QString& path) {
    // cleanPath tidies the path, e.g. "/home/u/Pictures/../Docs/" becomes "/home/u/Docs".
    Edit1->setText(QDir::cleanPath(path));
    showFolderInTree();
}

void TFormFolderAndFormatSelection::showFolderInTree() {
    app::showFolderInTree(*IEFolderTree1, folder());
}

// Always read from the image formats list, in project mode as well.
QString TFormFolderAndFormatSelection::selectedExtension() const {
    return formatEntryExtension(cmbImageFormats->currentText());
}

// An extension with no entry leaves the current selection unchanged.
void TFormFolderAndFormatSelection::selectExtension(const QString& extension) {
    if (const int index = imageFormatIndex(extension); index >= 0)
        cmbImageFormats->setCurrentIndex(index);
}

void TFormFolderAndFormatSelection::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Runs on every show: Tag is reset, the texts are set in the current language, and the Parameters
// and OK buttons are evaluated again because the callers may have changed which panels are visible
// since the last show.
void TFormFolderAndFormatSelection::FormShow() {
    Tag = 0;
    setWindowTitle(Translate("Select Output Folder and Format"));
    m_lblFormat->setText(Translate("Format") + ":");
    btParameters->setText(Translate("Parameters") + "...");
    Button2->setText(Translate("OK"));
    Button3->setText(Translate("Cancel"));
    m_lblFileName->setText(Translate("File Name") + ":");
    m_lblSize->setText(Translate("Size") + ":");
    chSizeDontChange->setText(Translate("No Change"));
    m_lblWidth->setText(Translate("Width") + ":");
    m_lblHeight->setText(Translate("Height") + ":");
    m_lblWhat->setText(Translate("What to export") + ":");
    ChDefaultVariants->setText(Translate("Default variant"));
    ChOtherVariants->setText(Translate("Other variants"));
    btNewFolder->setText(Translate("New Folder"));
    btRenameFolder->setText(Translate("Rename"));
    CheckBox1->setText(Translate("If a file with the same name exists, keep both files"));
    btnLink->setToolTip(Translate("Keep proportions"));
    btnLink->setAccessibleName(btnLink->toolTip());
    cmbImageFormatsChange();
    UpdateOkButton();
    showFolderInTree();
}

bool TFormFolderAndFormatSelection::sizeFieldsValid() const {
    return positiveInt(EdWidth) && positiveInt(EdHeight);
}

// OK needs an existing folder; while the name panel is shown, a non-empty name with a non-empty
// base name; while the parameters panel is shown, at least one variant kind ticked and, with No
// Change off, a width and height above 0. For example, width "0" with No Change off disables OK.
void TFormFolderAndFormatSelection::UpdateOkButton() {
    const bool folderExists = !folder().isEmpty() && QDir(folder()).exists();
    btNewFolder->setEnabled(folderExists);
    btRenameFolder->setEnabled(folderExists);
    bool ok = folderExists;
    if (!PanFileName->isHidden())
        ok = ok && !EdFileName->text().isEmpty() && !baseNameOf(EdFileName->text()).isEmpty();
    if (!PanParameters->isHidden()) {
        // Without a variant ticked an export would write nothing, yet report success.
        ok = ok && (ChDefaultVariants->isChecked() || ChOtherVariants->isChecked());
        // Sizes are checked only while the dialog is visible, so the fields that prepareExport
        // fills before showing do not decide OK before the user sees them.
        if (!chSizeDontChange->isChecked() && isVisible()) ok = ok && sizeFieldsValid();
    }
    Button2->setEnabled(ok);
}

// The size controls are enabled only while No Change is off.
void TFormFolderAndFormatSelection::chSizeDontChangeClick() {
    const bool on = !chSizeDontChange->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_lblWidth, m_lblHeight, EdWidth, EdHeight, btnLink, cmbSizeType })
        w->setEnabled(on);
    UpdateOkButton();
}

// Choosing px restores the actual canvas size; choosing % sets both fields to 100.
void TFormFolderAndFormatSelection::cmbSizeTypeCloseUp() {
    const bool pixels = cmbSizeType->currentIndex() == 0;
    EdWidth->setText(pixels ? QString::number(ActualBitmapWidth) : QStringLiteral("100"));
    EdHeight->setText(pixels ? QString::number(ActualBitmapHeight) : QStringLiteral("100"));
    UpdateOkButton();
}

void TFormFolderAndFormatSelection::sizeFieldChanged(
    QLineEdit* typed, QLineEdit* other, int typedActual, int otherActual) {
    // Runs only on user edits while visible with the link on; SkipChanges stops the field set here
    // from starting another round.
    if (!SkipChanges && isVisible() && btnLink->isChecked()) {
        SkipChanges = true;
        // In percent both fields hold the same scale, so the typed value is copied as it is.
        if (cmbSizeType->currentIndex() == 1) {
            other->setText(typed->text());
        } else {
            bool ok = false;
            const double value = typed->text().trimmed().toDouble(&ok);
            // Scales the other side by the typed one, e.g. on a 4000 x 3000 canvas, typing width
            // 2000 gives height round(3000 * 2000 / 4000) = 1500; text that is not a number, or a
            // zero actual size, leaves the other field untouched.
            if (ok && typedActual > 0)
                other->setText(QString::number(
                    qint64(std::nearbyint(double(otherActual) * value / typedActual))));
        }
        SkipChanges = false;
    }
    UpdateOkButton();
}

void TFormFolderAndFormatSelection::EdWidthChange() {
    sizeFieldChanged(EdWidth, EdHeight, ActualBitmapWidth, ActualBitmapHeight);
}

void TFormFolderAndFormatSelection::EdHeightChange() {
    sizeFieldChanged(EdHeight, EdWidth, ActualBitmapHeight, ActualBitmapWidth);
}

// Turning the link on makes the height follow the current width at once; turning it off leaves
// both fields as they are.
void TFormFolderAndFormatSelection::btnLinkClick() {
    if (btnLink->isChecked()) EdWidthChange();
}

// Parameters are offered only in image-format mode, where the native combo is hidden, and only for
// formats that have parameters.
void TFormFolderAndFormatSelection::cmbImageFormatsChange() {
    btParameters->setEnabled(
        cmbNativeFormat->isHidden() && formatHasParameters(selectedExtension()));
}

void TFormFolderAndFormatSelection::btParametersClick() {
    const QString extension = selectedExtension();
    if (!formatHasParameters(extension)) return;
    // The run hook takes the place of exec when it is set; the stored parameters change only when
    // the parameters dialog reports Tag 1.
    FormatParamsDialog dialog(extension, ImageEnIO1, this);
    if (runParamsDialog)
        runParamsDialog(dialog);
    else
        dialog.exec();
    if (dialog.Tag == 1) ImageEnIO1 = dialog.editedParams();
}

// Any existing path, file or folder, counts as taken; the warning is shown here and true tells the
// caller to stop.
bool TFormFolderAndFormatSelection::folderTaken(const QString& path) const {
    if (!QFileInfo::exists(path)) return false;
    app::TranslatedMessageDlg(
        Translate("Folder with the same name already exists. Please enter another name."),
        app::TMsgDlgType::mtWarning, app::mbOK);
    return true;
}

// Creates the folder inside the current one; a cancelled or empty name does nothing. The
// error_code overload turns a failure into a message instead of an exception, and on success the
// new folder becomes the chosen one.
void TFormFolderAndFormatSelection::btNewFolderClick() {
    const auto name
        = askFolderName(Translate("New Folder"), Translate("New folder name") + ":", QString());
    if (!name || name->isEmpty()) return;
    const QString path = QDir(folder()).filePath(*name);
    if (folderTaken(path)) return;
    std::error_code ec;
    std::filesystem::create_directory(path.toStdString(), ec);
    if (ec) {
        app::TranslatedMessageDlg(
            QString::fromStdString(ec.message()), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    setFolder(path);
}

// Renames the current folder within its parent; a cancelled, empty or unchanged name does nothing,
// and on success the dialog points at the renamed path.
void TFormFolderAndFormatSelection::btRenameFolderClick() {
    const QFileInfo current(folder());
    if (!current.isDir()) return;
    const auto name = askFolderName(
        Translate("Rename"), Translate("New folder name") + ":", current.fileName());
    if (!name || name->isEmpty() || *name == current.fileName()) return;
    const QString target = current.dir().filePath(*name);
    if (folderTaken(target)) return;
    std::error_code ec;
    std::filesystem::rename(current.filePath().toStdString(), target.toStdString(), ec);
    if (ec) {
        app::TranslatedMessageDlg(
            QString::fromStdString(ec.message()), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    setFolder(target);
}

void TFormFolderAndFormatSelection::Button2Click() {
    // The check is needed because keyPressEvent calls this directly, whatever state the button is
    // in.
    if (!Button2->isEnabled()) return;
    Tag = 1;
    accept();
}

void TFormFolderAndFormatSelection::Button3Click() {
    Tag = 0;
    reject();
}

// Return and Enter always go through Button2Click and never reach QDialog's default handling;
// other keys do, and Escape then rejects with Tag still 0 from FormShow.
void TFormFolderAndFormatSelection::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Button2Click(); // only while OK is enabled
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vst::project

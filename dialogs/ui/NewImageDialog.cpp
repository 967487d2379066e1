/*
 * Builds the New Image dialog and turns its text fields into a size in pixels. build() creates the
 * widgets once with empty texts, and translate(), run from FormShow() on every showing, fills them
 * in the current language. m_lastUnit holds the unit the width and height are written in: a
 * template click sets it, cmbUnitsCloseUp() converts both fields from it to the newly chosen unit,
 * and UpdateOkButton() and request() read it to turn lengths into pixels. Choosing a category
 * rebuilds the template buttons, and each button writes its size, unit and DPI into the fields.
 */
#include "dialogs/ui/NewImageDialog.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "imaging/Plane.h"
#include "tools/ui/ColorPrompt.h"
#include "view/Ruler.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vst::dialogs {

using app::Translate;

namespace {

// cmbUnits holds its items in SizeUnit order, so an item index and int(SizeUnit) are used
// interchangeably here and in the methods below.
constexpr int kUnitCount = 4;

QString unitName(SizeUnit unit) {
    return Translate(ie::rulerUnitName(int(unit)));
}

// Converts through pixels: pixels per source unit times the value, divided by pixels per target
// unit; with 300 and 1 pixels per unit, 2 becomes 2 * 300 / 1 = 600.
double convertUnits(double value, SizeUnit from, SizeUnit to, double dpi) {
    return value * ie::pixelsPerUnit(int(from), dpi) / ie::pixelsPerUnit(int(to), dpi);
}

// Whole pixels; other units to two decimals.
QString unitFieldText(double value, SizeUnit unit) {
    // Other units keep hundredths: 2.54678 gives nearbyint(254.678) = 255, shown as 2.55.
    if (unit == SizeUnit::Pixels) return shortestNumber(std::nearbyint(value));
    return shortestNumber(std::nearbyint(value * 100) / 100);
}

// A template's icon: the outline of its proportions on a clear ground.
QIcon templateIcon(int s, const SizeTemplate& t) {
    // An s by s transparent pixmap with a white two-pixel rectangle whose shape templateIconRect
    // derives from the template's width and height.
    QPixmap pixmap(s, s);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(templateIconRect(s, t.width, t.height));
    return QIcon(pixmap);
}

} // namespace

// Tries the user's locale first and the C locale second, so both "1,5" under a comma locale and
// "1.5" parse; blank or non-numeric text and infinite or NaN results give none.
std::optional<double> fieldNumber(const QString& text) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    double v = QLocale().toDouble(trimmed, &ok);
    if (!ok) v = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

TFormNewImage::TFormNewImage(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FormNewImage");
    build();
}

// The text is set later by translate(), which re-translates the English kept in m_labels at each
// showing; the order of addLabel calls fixes the indices used in build() and translate() (0 Title
// to 5 Fill, 6 Category).
QLabel* TFormNewImage::addLabel(const char* english) {
    auto* label = new QLabel(this);
    m_labels.emplace_back(label, QString::fromUtf8(english));
    return label;
}

void TFormNewImage::build() {
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    EdWidth = new QLineEdit("1280", this);
    EdWidth->setObjectName("EdWidth");
    EdHeight = new QLineEdit("720", this);
    EdHeight->setObjectName("EdHeight");
    cmbUnits = new QComboBox(this);
    cmbUnits->setObjectName("cmbUnits");
    // Empty items; translate() gives them their unit names.
    for (int u = 0; u < kUnitCount; ++u)
        cmbUnits->addItem(QString());
    edDPI = new QLineEdit("72", this);
    edDPI->setObjectName("edDPI");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    // Fill choices; index 2 is the custom colour, the only one that enables the colour button, and
    // the index becomes the request's bodyType.
    ComboBox1->addItems({ QString(), QString(), QString() });
    IEColorButton1 = new QToolButton(this);
    IEColorButton1->setObjectName("IEColorButton1");
    IEColorButton1->setFixedSize(48, 22);
    cmbTemplateCategory = new QComboBox(this);
    cmbTemplateCategory->setObjectName("cmbTemplateCategory");

    auto* fields = new QFormLayout();
    fields->addRow(addLabel("Title"), Edit1);
    fields->addRow(addLabel("Width"), EdWidth);
    fields->addRow(addLabel("Height"), EdHeight);
    fields->addRow(addLabel("Units"), cmbUnits);
    fields->addRow(addLabel("DPI"), edDPI);
    auto* fill = new QHBoxLayout();
    fill->addWidget(ComboBox1, 1);
    fill->addWidget(IEColorButton1);
    fields->addRow(addLabel("Fill"), fill);
    // Indices follow the addLabel calls above: 0 Title, 1 Width, 2 Height, 3 Units, 4 DPI, 5 Fill.
    const std::pair<QLabel*, QWidget*> buddies[]
        = { { m_labels[0].first, Edit1 }, { m_labels[1].first, EdWidth },
              { m_labels[2].first, EdHeight }, { m_labels[3].first, cmbUnits },
              { m_labels[4].first, edDPI }, { m_labels[5].first, ComboBox1 } };
    for (const auto& [label, widget] : buddies)
        label->setBuddy(widget);

    // Created without a parent; setWidget on the scroll area takes it over.
    ButtonGroup1 = new QWidget();
    ButtonGroup1->setObjectName("ButtonGroup1");
    m_buttonsLayout = new QVBoxLayout(ButtonGroup1);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonsLayout->setSpacing(2);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(ButtonGroup1);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(340);
    auto* templates = new QVBoxLayout();
    auto* category = new QHBoxLayout();
    QLabel* categoryLabel = addLabel("Category");
    categoryLabel->setBuddy(cmbTemplateCategory);
    category->addWidget(categoryLabel);
    category->addWidget(cmbTemplateCategory, 1);
    templates->addLayout(category);
    templates->addWidget(scroll, 1);

    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* left = new QVBoxLayout();
    left->addLayout(fields);
    left->addStretch(1);
    auto* columns = new QHBoxLayout();
    columns->addLayout(left, 1);
    columns->addLayout(templates, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addLayout(buttons);
    resize(720, 480);

    // Every edit of the title, size or resolution re-checks whether OK may be pressed.
    for (QLineEdit* e : { Edit1, EdWidth, EdHeight, edDPI })
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    // activated fires only on a user choice, so setCurrentIndex from a template click does not
    // convert the fields; that path sets m_lastUnit itself.
    connect(cmbUnits, &QComboBox::activated, this, [this] { cmbUnitsCloseUp(); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(IEColorButton1, &QToolButton::clicked, this, [this] { IEColorButton1Click(); });
    // Also activated: FormShow() calls cmbTemplateCategoryChange() itself after refilling the
    // list.
    connect(
        cmbTemplateCategory, &QComboBox::activated, this, [this] { cmbTemplateCategoryChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    cmbUnits->setCurrentIndex(0);
    ComboBox1->setCurrentIndex(0);
    // addItems already made index 0 current, so setCurrentIndex emits no change and the swatch is
    // drawn directly; FormShow() later calls ComboBox1Change() to disable the button for the first
    // fill.
    showSwatch();
}

void TFormNewImage::translate() {
    setWindowTitle(Translate("Create New Image"));
    for (const auto& [label, english] : m_labels)
        label->setText(Translate(english) + ":");
    // Each control's accessible name is its label's translated text; index 6 is the Category
    // label.
    const std::pair<QWidget*, int> named[] = { { Edit1, 0 }, { EdWidth, 1 }, { EdHeight, 2 },
        { cmbUnits, 3 }, { edDPI, 4 }, { ComboBox1, 5 }, { cmbTemplateCategory, 6 } };
    for (const auto& [widget, label] : named)
        widget->setAccessibleName(Translate(m_labels[std::size_t(label)].second));
    IEColorButton1->setAccessibleName(Translate("Custom Color"));
    ButtonGroup1->setAccessibleName(Translate("Category"));
    Button1->setText(Translate("OK"));
    Button2->setText(Translate("Cancel"));
    for (int u = 0; u < kUnitCount; ++u)
        cmbUnits->setItemText(u, unitName(SizeUnit(u)));
    const char* fills[] = { "Transparent", "White", "Custom Color" };
    for (int i = 0; i < 3; ++i)
        ComboBox1->setItemText(i, Translate(fills[i]));
}

void TFormNewImage::showEvent(QShowEvent* event) {
    // Runs before the base handler so the pages are refilled before the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

// The title and category are reset and Tag returns to 0 until OK; size, unit, DPI and fill keep
// their last values.
void TFormNewImage::FormShow() {
    translate();
    Edit1->setText(Translate("New"));
    ComboBox1Change();
    Tag = 0;
    cmbTemplateCategory->clear();
    for (const QString& name : sizeTemplateCategories())
        cmbTemplateCategory->addItem(Translate(name));
    // setCurrentIndex does not emit activated, hence the explicit rebuild that follows.
    cmbTemplateCategory->setCurrentIndex(0);
    cmbTemplateCategoryChange();
    UpdateOkButton();
    Edit1->setFocus();
    Edit1->selectAll();
}

// Deletes the previous buttons before replacing m_templates, so each new button's captured index
// refers to the new list.
void TFormNewImage::cmbTemplateCategoryChange() {
    for (QToolButton* b : m_templateButtons)
        delete b;
    m_templateButtons.clear();
    m_templates = sizeTemplates(cmbTemplateCategory->currentIndex());
    const int s = kButtonHeight;
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        const SizeTemplate& t = m_templates[i];
        auto* b = new QToolButton(ButtonGroup1);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFixedHeight(s);
        // With kButtonHeight 100 the icon side is 92, leaving room for the button frame.
        b->setIconSize({ s - 8, s - 8 });
        b->setIcon(templateIcon(s - 8, t));
        b->setText(templateCaption(t, unitName(t.unit)));
        b->setAccessibleName(b->text());
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, i] { ButtonGroup1ButtonClicked(int(i)); });
        m_buttonsLayout->addWidget(b);
        m_templateButtons.push_back(b);
    }
}

// Out-of-range indices are ignored. The template's numbers are already in its own unit, so the
// unit is set without conversion and recorded in m_lastUnit directly.
void TFormNewImage::ButtonGroup1ButtonClicked(int index) {
    if (index < 0 || index >= int(m_templates.size())) return;
    const SizeTemplate& t = m_templates[std::size_t(index)];
    EdWidth->setText(shortestNumber(t.width));
    EdHeight->setText(shortestNumber(t.height));
    cmbUnits->setCurrentIndex(int(t.unit));
    m_lastUnit = t.unit;
    edDPI->setText(QString::number(t.dpi));
}

void TFormNewImage::cmbUnitsCloseUp() {
    // max guards against -1 when no item is current.
    const SizeUnit unit = SizeUnit(std::max(0, cmbUnits->currentIndex()));
    const auto w = fieldNumber(EdWidth->text());
    const auto h = fieldNumber(EdHeight->text());
    const auto dpi = fieldNumber(edDPI->text());
    // When any field is not a number, the fields stay as typed but are still taken as being in the
    // new unit.
    if (w && h && dpi) {
        EdWidth->setText(unitFieldText(convertUnits(*w, m_lastUnit, unit, *dpi), unit));
        EdHeight->setText(unitFieldText(convertUnits(*h, m_lastUnit, unit, *dpi), unit));
    }
    m_lastUnit = unit;
}

void TFormNewImage::ComboBox1Change() {
    IEColorButton1->setEnabled(ComboBox1->currentIndex() == 2);
    showSwatch();
}

void TFormNewImage::showSwatch() {
    // Dimmed while the fill is not the custom colour, so it does not look choosable.
    QColor shown = customColor;
    // Only a copy is dimmed (alpha 60 of 255); HexArgb keeps that alpha in the style sheet, and
    // customColor itself is unchanged.
    if (!IEColorButton1->isEnabled()) shown.setAlpha(60);
    IEColorButton1->setStyleSheet(
        QString("background-color: %1; border: 1px solid gray;").arg(shown.name(QColor::HexArgb)));
}

void TFormNewImage::IEColorButton1Click() {
    // A cancelled prompt gives none and leaves the colour as it was.
    if (const auto c = tools::promptColorBelow(IEColorButton1, customColor)) {
        customColor = *c;
        showSwatch();
    }
}

// OK needs a non-blank title, width and height above 0.00001 and a resolution of at least 0; a
// resolution of 0 is accepted only while the size is in pixels.
void TFormNewImage::UpdateOkButton() {
    const auto w = fieldNumber(EdWidth->text());
    const auto h = fieldNumber(EdHeight->text());
    const auto dpi = fieldNumber(edDPI->text());
    bool ok = !Edit1->text().trimmed().isEmpty() && w && h && dpi && *w > 0.00001 && *h > 0.00001
        && *dpi >= 0;
    // A length needs a resolution to become pixels.
    if (ok && m_lastUnit != SizeUnit::Pixels) ok = *dpi > 0;
    Button1->setEnabled(ok);
}

std::optional<project::NewImageRequest> TFormNewImage::request() const {
    const auto w = fieldNumber(EdWidth->text());
    const auto h = fieldNumber(EdHeight->text());
    const auto dpi = fieldNumber(edDPI->text());
    if (!w || !h || !dpi) return std::nullopt;
    // At least one pixel each way; far beyond the engine's limit stays beyond it.
    const double perUnit = ie::pixelsPerUnit(int(m_lastUnit), *dpi);
    const auto pixels = [perUnit](double v) {
        // Rounds to whole pixels: 10 units at 300 pixels per unit give 3000, and 0.001 pixels
        // still gives 1; the upper clamp keeps the cast within long long.
        return static_cast<long long>(std::clamp(std::nearbyint(v * perUnit), 1.0, 1e12));
    };
    const long long width = pixels(*w), height = pixels(*h);
    // Only after this check do the sizes fit the int fields of the request.
    if (!sizeWithinEngineLimit(width, height)) return std::nullopt;
    project::NewImageRequest r;
    r.name = Edit1->text().trimmed();
    r.width = int(width);
    r.height = int(height);
    r.bodyType = std::max(0, ComboBox1->currentIndex());
    r.color = customColor;
    // The resolution is clamped to 0 through 1e6 and rounded to a whole number.
    r.dpi = int(std::nearbyint(std::clamp(*dpi, 0.0, 1e6)));
    return r;
}

void TFormNewImage::Button1Click() {
    // Guards direct calls; the disabled button itself emits no click.
    if (!Button1->isEnabled()) return;
    // OK is enabled only when all fields parse, so a missing request here means the size is beyond
    // the engine limit.
    if (!request()) {
        QString text = Translate("The image is too large: at most %s pixels wide or high and %s "
                                 "megapixels in all.");
        // Replaces the two "%s" in order: the largest side, then the pixel total in whole
        // megapixels (integer division).
        for (const std::int64_t limit :
            { std::int64_t(ie::Plane::kMaxSide), ie::Plane::kMaxPixels / 1000000 })
            text.replace(text.indexOf("%s"), 2, QString::number(limit));
        app::TranslatedMessageDlg(text, app::TMsgDlgType::mtWarning, app::mbOK);
        return;
    }
    // Tag is set before accept() so the caller reads 1 once the dialog has closed.
    Tag = 1;
    accept();
}

} // namespace vst::dialogs

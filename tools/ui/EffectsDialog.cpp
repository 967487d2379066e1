/*
 * Builds a modal, fixed-size tabbed dialog that edits layer effects live on a document and then
 * keeps or reverts them. FormShow reads the current layer's settings into m_settings, fills the
 * controls under SkipChangeEvent and opens an EffectsSession. From then on each checkbox, numeric
 * row, colour swatch and pattern choice writes m_settings or the session's document and calls
 * m_changed. Each numeric row keeps an edit and a slider in step, and the edit text is the source
 * of the stored value. OK commits the session as one undo step, while Cancel and the title bar's
 * close restore it; finish then drops the session and the callback.
 */
#include "tools/ui/EffectsDialog.h"

#include "app/Translation.h"
#include "document/Document.h"
#include "imaging/Error.h"
#include "io/ImageIO.h"
#include "layers/LayerMerge.h"
#include "tools/layers/PatternOverlay.h"
#include "tools/ui/ColorPrompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace vst::tools {

using app::Translate;

namespace {

// The label of each numeric row, translated without its ending, which is appended.
struct RowText {
    const char* text;
    const char* ending;
};
// Entry i labels the row of the EffectField whose value is i, because translateTexts pairs
// kRowTexts[i] with m_rows[i]. This order must therefore follow the enum's order.
constexpr std::array<RowText, kEffectFieldCount> kRowTexts { { { "Radius", ":" },
    { "Intensity", ":" }, { "Offset X", ":" }, { "Offset Y", ":" }, { "Radius", ":" },
    { "Radius", ":" }, { "Intensity", "" }, { "Scale", " %:" } } };

QCheckBox* checkBox(QWidget* parent, const char* name) {
    auto* c = new QCheckBox(parent);
    c->setObjectName(name);
    return c;
}

// Alpha is dropped, because the colours in EffectsSettings hold only red, green and blue.
ie::Rgb fromQColor(const QColor& c) {
    return { std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()) };
}

} // namespace

TFormEffects::TFormEffects(QWidget* parent)
    : QDialog(parent) {
    setObjectName("FormEffects");
    setModal(true);
    pcEffects = new QTabWidget(this);
    pcEffects->setObjectName("pcEffects");

    auto* shadow = new QWidget(pcEffects);
    auto* shadowLayout = new QVBoxLayout(shadow);
    chSoftShadow = checkBox(shadow, "chSoftShadow");
    shadowLayout->addWidget(chSoftShadow);
    // buildRow stores each row in m_rows at its field's index. fillControls, enableGroups and
    // translateTexts dereference every row's widgets, so each EffectField needs exactly one
    // buildRow call in this constructor.
    for (EffectField f : { EffectField::ShadowRadius, EffectField::ShadowIntensity,
             EffectField::ShadowOffsetX, EffectField::ShadowOffsetY })
        shadowLayout->addWidget(buildRow(shadow, f));
    shadowLayout->addWidget(buildColorRow(
        shadow, btnSoftShadowColor, "btnSoftShadowColor", &EffectsSettings::shadowColor));
    shadowLayout->addStretch(1);

    auto* glow = new QWidget(pcEffects);
    auto* glowLayout = new QVBoxLayout(glow);
    chInnerGlow = checkBox(glow, "chInnerGlow");
    glowLayout->addWidget(chInnerGlow);
    glowLayout->addWidget(buildRow(glow, EffectField::InnerGlowRadius));
    glowLayout->addWidget(buildColorRow(
        glow, btnInnerGlowColor, "btnInnerGlowColor", &EffectsSettings::innerGlowColor));
    chOuterGlow = checkBox(glow, "chOuterGlow");
    glowLayout->addWidget(chOuterGlow);
    glowLayout->addWidget(buildRow(glow, EffectField::OuterGlowRadius));
    glowLayout->addWidget(buildColorRow(
        glow, btnOuterGlowColor, "btnOuterGlowColor", &EffectsSettings::outerGlowColor));
    glowLayout->addStretch(1);

    auto* feather = new QWidget(pcEffects);
    auto* featherLayout = new QVBoxLayout(feather);
    featherLayout->addWidget(buildRow(feather, EffectField::Feather));
    featherLayout->addStretch(1);

    auto* pattern = new QWidget(pcEffects);
    auto* patternLayout = new QVBoxLayout(pattern);
    chPattern = checkBox(pattern, "chPattern");
    patternLayout->addWidget(chPattern);
    patternLayout->addWidget(buildRow(pattern, EffectField::PatternScale));
    auto* listRow = new QHBoxLayout();
    cmbexPattern = new QComboBox(pattern);
    cmbexPattern->setObjectName("cmbexPattern");
    cmbexPattern->setIconSize({ 24, 24 });
    SpeedButton59 = new QToolButton(pattern);
    SpeedButton59->setObjectName("SpeedButton59");
    SpeedButton59->setText(QStringLiteral("\u2026"));
    listRow->addWidget(cmbexPattern, 1);
    listRow->addWidget(SpeedButton59);
    patternLayout->addLayout(listRow);
    // Stays hidden until ApplyPatternOverlay finds a valid scale that yields no tile.
    lblPatternTooSmall = new QLabel(pattern);
    lblPatternTooSmall->setObjectName("lblPatternTooSmall");
    lblPatternTooSmall->setWordWrap(true);
    lblPatternTooSmall->hide();
    patternLayout->addWidget(lblPatternTooSmall);
    lblWarning = new QLabel(pattern);
    lblWarning->setObjectName("lblWarning");
    lblWarning->setWordWrap(true);
    QFont bold = lblWarning->font();
    bold.setBold(true);
    bold.setItalic(true);
    lblWarning->setFont(bold);
    patternLayout->addWidget(lblWarning);
    patternLayout->addStretch(1);

    // The tab indices 0 to 3 come from this order, and translateTexts names the tabs by index.
    for (QWidget* page : { shadow, glow, feather, pattern })
        pcEffects->addTab(page, QString());

    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    // As the default button, Button1 makes Enter run Button1Click, which is the OK path.
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcEffects);
    layout->addLayout(buttons);
    setFixedSize(470, 380);

    // Every toggle runs its handler, whether it comes from the user or from fillControls. The
    // handlers check SkipChangeEvent so that they stay passive during FormShow.
    connect(chSoftShadow, &QCheckBox::toggled, this, [this] { chSoftShadowClick(); });
    connect(chOuterGlow, &QCheckBox::toggled, this, [this] { chOuterGlowClick(); });
    connect(chInnerGlow, &QCheckBox::toggled, this, [this] { chInnerGlowClick(); });
    connect(chPattern, &QCheckBox::toggled, this, [this] { chPatternClick(); });
    connect(cmbexPattern, &QComboBox::currentIndexChanged, this, [this] { cmbexPatternChange(); });
    // Opens the patterns folder given to FormShow in the desktop's file manager.
    connect(SpeedButton59, &QToolButton::clicked, this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_patternsFolder)); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // Called here so the widgets have texts before the first FormShow, which calls it again.
    translateTexts();
}

// Creates the label, edit and slider of one numeric row and records them in m_rows at the field's
// index. The edit starts at the field's default. The slider spans sliderMin to sliderMax, which
// can differ from the min to max range that editChanged accepts; QSlider clamps any value outside
// its own range.
QWidget* TFormEffects::buildRow(QWidget* page, EffectField field) {
    const EffectFieldRange& range = effectFieldRange(field);
    Row& r = m_rows[std::size_t(field)];
    auto* row = new QWidget(page);
    r.label = new QLabel(row);
    r.edit = new QLineEdit(QString::number(range.defaultValue), row);
    r.edit->setFixedWidth(70);
    r.slider = new QSlider(Qt::Horizontal, row);
    r.slider->setRange(range.sliderMin, range.sliderMax);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(r.label);
    layout->addStretch(1);
    layout->addWidget(r.edit);
    layout->addWidget(r.slider);
    connect(r.edit, &QLineEdit::textChanged, this, [this, field] { editChanged(field); });
    connect(r.edit, &QLineEdit::editingFinished, this, [this, field] { editExit(field); });
    // Moving the slider only rewrites the edit text. The edit's textChanged signal then runs
    // editChanged, so dragging and typing take the same path into m_settings.
    connect(r.slider, &QSlider::valueChanged, r.edit,
        [edit = r.edit](int v) { edit->setText(QString::number(v)); });
    return row;
}

// Returns the row and hands its swatch button back through `button`. The label is kept in
// m_colorLabels so translateTexts can set its text. The click handler reads and writes the colour
// through the member pointer, so one lambda serves the shadow, inner glow and outer glow colours.
QWidget* TFormEffects::buildColorRow(
    QWidget* page, QPushButton*& button, const char* name, ie::Rgb EffectsSettings::*member) {
    auto* row = new QWidget(page);
    auto* label = new QLabel(row);
    m_colorLabels.push_back(label);
    auto* b = new QPushButton(row);
    b->setObjectName(name);
    b->setFixedSize(60, 22);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b, member] {
        const ie::Rgb now = m_settings.*member;
        const std::optional<QColor> picked = promptColorBelow(b, QColor(now.r, now.g, now.b));
        // A cancelled prompt leaves the stored colour, the swatch and the layers untouched.
        if (!picked) return;
        m_settings.*member = fromQColor(*picked);
        showColor(b, m_settings.*member);
        ApplyLayerEffects();
    });
    button = b;
    return row;
}

// Shows the colour as the button's background through a style sheet.
void TFormEffects::showColor(QPushButton* button, ie::Rgb color) {
    button->setStyleSheet(
        QStringLiteral("background-color: rgb(%1, %2, %3)").arg(color.r).arg(color.g).arg(color.b));
}

// Stores the edit's value only when the trimmed text is a whole number within min to max; any
// other text stores nullopt. For example, with min 0 and max 100, "42" stores 42 and moves the
// slider, while "142" or "" stores nullopt and leaves the slider where it was.
void TFormEffects::editChanged(EffectField field) {
    const EffectFieldRange& range = effectFieldRange(field);
    bool ok = false;
    const int v = m_rows[std::size_t(field)].edit->text().trimmed().toInt(&ok);
    m_settings[field] = ok && v >= range.min && v <= range.max ? std::optional(v) : std::nullopt;
    if (m_settings[field]) {
        // Without the blocker, the slider's valueChanged would set the edit text again and
        // re-enter this method while the user is typing.
        const QSignalBlocker block(m_rows[std::size_t(field)].slider);
        m_rows[std::size_t(field)].slider->setValue(*m_settings[field]);
    }
    // The pattern scale refills the pattern only when its value is valid. Every other field
    // reapplies the layer effects even while its stored value is nullopt.
    if (field == EffectField::PatternScale) {
        if (m_settings[field]) ApplyPatternOverlay();
    } else {
        ApplyLayerEffects();
    }
}

// Runs when editing finishes on a field with no valid value, and replaces the text with a bound.
// Text that is not a number gets the default, a number below min gets min, and anything else gets
// max. For example, with min 0 and max 100, "-5" becomes 0, "250" becomes 100 and "x" becomes the
// default. Setting the text runs editChanged, which then stores the bound.
void TFormEffects::editExit(EffectField field) {
    if (m_settings[field]) return;
    const EffectFieldRange& range = effectFieldRange(field);
    bool ok = false;
    const double typed = m_rows[std::size_t(field)].edit->text().trimmed().toDouble(&ok);
    const int bound = !ok ? range.defaultValue : typed < range.min ? range.min : range.max;
    m_rows[std::size_t(field)].edit->setText(QString::number(bound));
}

void TFormEffects::FormShow(
    ie::Document& doc, const QString& patternsFolder, std::function<void()> changed) {
    Tag = 0;
    m_patternsFolder = patternsFolder;
    m_changed = std::move(changed);
    {
        // Everything in this block runs with SkipChangeEvent true. The toggles and list changes it
        // causes therefore neither touch the layers nor apply the shadow/outer-glow exclusion. The
        // flag returns to its earlier value when the block ends.
        const QScopedValueRollback skip(SkipChangeEvent, true);
        // With no current layer, m_settings keeps whatever the previous showing left in it.
        if (const ie::Layer* layer = doc.layers().current()) readEffectSettings(*layer, m_settings);
        fillControls();
        // Replaces any session that an earlier showing left behind.
        m_session = std::make_unique<EffectsSession>(doc);
        // Pattern overlay always starts unchecked, whatever the last showing had.
        chPattern->setChecked(false);
        FillPatternList();
        translateTexts();
    }
    // Runs after the block so that the enabled state of each row matches the final checkboxes.
    enableGroups();
    pcEffects->setCurrentIndex(0);
}

// A field whose stored value is nullopt keeps whatever its edit and slider already show.
void TFormEffects::fillControls() {
    chSoftShadow->setChecked(m_settings.softShadow);
    chOuterGlow->setChecked(m_settings.outerGlow);
    chInnerGlow->setChecked(m_settings.innerGlow);
    for (int i = 0; i < kEffectFieldCount; ++i)
        if (const auto& v = m_settings.values[std::size_t(i)]) {
            m_rows[std::size_t(i)].edit->setText(QString::number(*v));
            m_rows[std::size_t(i)].slider->setValue(*v);
        }
    showColor(btnSoftShadowColor, m_settings.shadowColor);
    showColor(btnInnerGlowColor, m_settings.innerGlowColor);
    showColor(btnOuterGlowColor, m_settings.outerGlowColor);
}

// Enables each effect's rows and colour swatch from its checkbox. The pattern list and the folder
// button follow chPattern, while lblWarning stays shown either way.
void TFormEffects::enableGroups() {
    const auto enableRows = [this](std::initializer_list<EffectField> fields, bool on) {
        for (EffectField f : fields) {
            const Row& r = m_rows[std::size_t(f)];
            r.label->setEnabled(on);
            r.edit->setEnabled(on);
            r.slider->setEnabled(on);
        }
    };
    const bool shadow = chSoftShadow->isChecked();
    enableRows({ EffectField::ShadowRadius, EffectField::ShadowIntensity,
                   EffectField::ShadowOffsetX, EffectField::ShadowOffsetY },
        shadow);
    btnSoftShadowColor->setEnabled(shadow);
    enableRows({ EffectField::InnerGlowRadius }, chInnerGlow->isChecked());
    btnInnerGlowColor->setEnabled(chInnerGlow->isChecked());
    enableRows({ EffectField::OuterGlowRadius }, chOuterGlow->isChecked());
    btnOuterGlowColor->setEnabled(chOuterGlow->isChecked());
    const bool pattern = chPattern->isChecked();
    enableRows({ EffectField::PatternScale }, pattern);
    cmbexPattern->setEnabled(pattern);
    SpeedButton59->setEnabled(pattern);
}

void TFormEffects::translateTexts() {
    setWindowTitle(Translate("Effects"));
    chSoftShadow->setText(Translate("Soft Shadow"));
    chInnerGlow->setText(Translate("Inner Glow"));
    chOuterGlow->setText(Translate("Outer Glow"));
    chPattern->setText(Translate("Pattern Overlay"));
    // Each row's label text also serves as the accessible name of its edit and its slider.
    for (int i = 0; i < kEffectFieldCount; ++i) {
        const RowText& t = kRowTexts[std::size_t(i)];
        const QString text = Translate(t.text) + QString::fromLatin1(t.ending);
        m_rows[std::size_t(i)].label->setText(text);
        m_rows[std::size_t(i)].edit->setAccessibleName(text);
        m_rows[std::size_t(i)].slider->setAccessibleName(text);
    }
    for (QLabel* l : m_colorLabels)
        l->setText(Translate("Color") + ":");
    for (QPushButton* b : { btnSoftShadowColor, btnInnerGlowColor, btnOuterGlowColor }) {
        b->setToolTip(Translate("Select a color for the brush"));
        b->setAccessibleName(Translate("Color"));
    }
    cmbexPattern->setAccessibleName(Translate("Image") + ":");
    SpeedButton59->setAccessibleName(Translate("Pattern Overlay"));
    lblWarning->setText(
        Translate("Warning! Non-image layers will be rasterized to process this operation."));
    lblPatternTooSmall->setText(
        Translate("The pattern is less than one pixel in size at this scale."));
    const char* tabs[] = { "Shadow", "Glow", "Edge Feathering", "Pattern Overlay" };
    for (int i = 0; i < 4; ++i)
        pcEffects->setTabText(i, Translate(tabs[i]));
    Button1->setText(Translate("OK"));
    Button2->setText(Translate("Cancel"));
}

// Does nothing while SkipChangeEvent is set or before FormShow has opened a session. The checkbox
// states are copied into m_settings only here, then the effects are applied to the session's
// document and m_changed reports the change.
void TFormEffects::ApplyLayerEffects() {
    if (SkipChangeEvent || !m_session) return;
    m_settings.softShadow = chSoftShadow->isChecked();
    m_settings.outerGlow = chOuterGlow->isChecked();
    m_settings.innerGlow = chInnerGlow->isChecked();
    applyLayerEffects(m_session->document(), m_settings);
    if (m_changed) m_changed();
}

// During FormShow the guard skips the exclusion, so settings read with both effects on show both
// boxes checked.
void TFormEffects::chSoftShadowClick() {
    // The two share the layer's one shadow: checking one unchecks the other.
    if (!SkipChangeEvent && chSoftShadow->isChecked()) chOuterGlow->setChecked(false);
    // Unchecking the other box first fires that box's own handler, which also applies effects.
    // This call then applies the final state.
    ApplyLayerEffects();
    enableGroups();
}

void TFormEffects::chOuterGlowClick() {
    if (!SkipChangeEvent && chOuterGlow->isChecked()) chSoftShadow->setChecked(false);
    ApplyLayerEffects();
    enableGroups();
}

void TFormEffects::chInnerGlowClick() {
    ApplyLayerEffects();
    enableGroups();
}

// Checking converts each selected layer to an image layer, as lblWarning announces, then loads and
// lays the current pattern. Unchecking restores the layers as they were at show, which also drops
// the effects, so the effects are applied again from m_settings.
void TFormEffects::chPatternClick() {
    if (!SkipChangeEvent && m_session) {
        ie::Document& doc = m_session->document();
        if (chPattern->isChecked()) {
            for (int i : doc.selectedLayers())
                ie::convertToImageLayer(doc.layers(), i);
            if (m_changed) m_changed();
            cmbexPatternChange();
        } else {
            // Back to the layers as they were at show, with the present effect settings.
            m_session->restore();
            ApplyLayerEffects();
            if (m_changed) m_changed();
        }
    }
    enableGroups();
}

// Lists each pattern name with its file as the icon, then selects the first entry, or none when
// the folder holds no patterns. During FormShow, cmbexPatternChange ignores the resulting index
// change.
void TFormEffects::FillPatternList() {
    cmbexPattern->clear();
    for (const QString& name : patternNames(m_patternsFolder))
        cmbexPattern->addItem(QIcon(patternFile(m_patternsFolder, name)), name);
    cmbexPattern->setCurrentIndex(cmbexPattern->count() > 0 ? 0 : -1);
}

// Loads the chosen pattern into PatternBitmap. If the chosen name's file no longer exists, the
// previous bitmap is kept.
void TFormEffects::cmbexPatternChange() {
    if (SkipChangeEvent || cmbexPattern->currentIndex() < 0) return;
    const QString file = patternFile(m_patternsFolder, cmbexPattern->currentText());
    if (!QFileInfo::exists(file)) return;
    PatternBitmap = ie::io::loadImage(file.toStdString()).bitmap;
    ApplyPatternOverlay();
}

void TFormEffects::ApplyPatternOverlay() {
    // Requires a loaded bitmap, a checked overlay and an open session.
    if (PatternBitmap.isNull() || !chPattern->isChecked() || !m_session) return;
    // An invalid scale gives no tile. The too-small label then stays hidden, because it describes
    // a size, not bad text.
    const std::optional<int> scale = m_settings[EffectField::PatternScale];
    const std::optional<ie::Bitmap> tile
        = scale ? patternTile(PatternBitmap, *scale) : std::nullopt;
    // A tile under one pixel can't be laid: say so beside the scale rather than fill nothing.
    lblPatternTooSmall->setVisible(scale && !tile);
    if (!tile) return;
    fillWithPattern(m_session->document(), *tile);
    if (m_changed) m_changed();
}

void TFormEffects::Button1Click() {
    if (m_session) m_session->commit(Translate("Edit Layer Effects"));
    // Tag is set before accept, so a caller that reads it after the dialog returns sees 1.
    Tag = 1;
    // finish calls m_changed once more with the session gone, then clears the callback.
    finish();
    accept();
}

void TFormEffects::Button2Click() {
    if (m_session) m_session->restore();
    // The restore happens before finish drops the session, so the layers are back as they were at
    // show before the last change callback runs.
    finish();
    reject();
}

// After this, ApplyLayerEffects, chPatternClick and ApplyPatternOverlay do nothing, because each
// needs a session, and no callback outlives the showing.
void TFormEffects::finish() {
    m_session.reset();
    if (m_changed) m_changed();
    m_changed = nullptr;
}

void TFormEffects::closeEvent(QCloseEvent* event) {
    // The title bar's close button is Cancel: the layers go back as they were at show.
    if (m_session) {
        m_session->restore();
        finish();
    }
    QDialog::closeEvent(event);
}

void TFormEffects::keyPressEvent(QKeyEvent* event) {
    // Escape does not close this dialog.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

} // namespace vst::tools

// The layer effects dialog: soft shadow, inner and outer glow, edge feathering and pattern
// overlay, applied to the selected layers while it is open.
#pragma once

#include "imaging/Bitmap.h"
#include "tools/layers/EffectsSession.h"
#include "tools/layers/LayerEffectSettings.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;

namespace vst::tools {

class TFormEffects : public QDialog {
public:
    explicit TFormEffects(QWidget* parent = nullptr);

    /// Starts a showing for `doc`: reads its current layer and takes the state Cancel restores.
    /// `patternsFolder` holds the pattern files; `changed` runs after every change of the layers.
    void FormShow(ie::Document& doc, const QString& patternsFolder, std::function<void()> changed);

    void ApplyLayerEffects();
    void ApplyPatternOverlay();
    void FillPatternList();
    void chSoftShadowClick();
    void chOuterGlowClick();
    void chInnerGlowClick();
    void chPatternClick();
    void cmbexPatternChange();
    /// OK: keeps the effects as one undo step "Edit Layer Effects", taken from the state at show.
    void Button1Click();
    /// Cancel: every layer as it was at show.
    void Button2Click();

    /// 0 while shown, 1 after OK.
    int Tag = 0;

    QTabWidget* pcEffects;
    QCheckBox* chSoftShadow;
    QCheckBox* chInnerGlow;
    QCheckBox* chOuterGlow;
    QCheckBox* chPattern;
    QPushButton* btnSoftShadowColor;
    QPushButton* btnInnerGlowColor;
    QPushButton* btnOuterGlowColor;
    QComboBox* cmbexPattern;
    QToolButton* SpeedButton59;
    QLabel* lblWarning;
    QLabel* lblPatternTooSmall;
    QPushButton* Button1;
    QPushButton* Button2;
    /// The numeric edit of `field`.
    QLineEdit* edit(EffectField field) const { return m_rows[std::size_t(field)].edit; }
    /// The settings as the controls show them.
    const EffectsSettings& settings() const { return m_settings; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QSlider* slider = nullptr;
    };
    QWidget* buildRow(QWidget* page, EffectField field);
    /// A "Color:" row whose swatch button (stored in `button`) picks `member`.
    QWidget* buildColorRow(
        QWidget* page, QPushButton*& button, const char* name, ie::Rgb EffectsSettings::*member);
    void editChanged(EffectField field);
    void editExit(EffectField field);
    void showColor(QPushButton* button, ie::Rgb color);
    void fillControls();
    void enableGroups();
    void translateTexts();
    void finish();

    std::array<Row, kEffectFieldCount> m_rows;
    std::vector<QLabel*> m_colorLabels;
    EffectsSettings m_settings;
    std::unique_ptr<EffectsSession> m_session;
    ie::Bitmap PatternBitmap;
    QString m_patternsFolder;
    std::function<void()> m_changed;
    bool SkipChangeEvent = false;
};

} // namespace vst::tools

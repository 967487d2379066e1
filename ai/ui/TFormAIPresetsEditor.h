// The AI presets editor: the category list with Add, Remove, Edit and Rename, each written to
// the category files at once.
#pragma once

#include "TformAIPresetContent.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace vst::ai::ui {

/// Modal; created per use over the "ai_presets" folder.
class TFormAIPresetsEditor : public QDialog {
public:
    explicit TFormAIPresetsEditor(QString folder, QWidget* parent = nullptr);

    QLabel* lblPresetNames;
    QListWidget* lbPresetNames;
    QPushButton* Button1; ///< Add
    QPushButton* Button3; ///< Remove
    QPushButton* Button4; ///< Edit
    QPushButton* Button5; ///< Rename
    QPushButton* Button2; ///< Close
    TformAIPresetContent* formAIPresetContent;

    void FormShow();
    int ShowModal();
    void Button1Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void lbPresetNamesClick();

    /// The name input box (title, prompt, start text); none when cancelled. Tests answer it.
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> askName;
    /// Called once the editor is up (tests drive it from here).
    std::function<void(QWidget&)> onShown;

private:
    void updateButtons();
    /// True when `name` may name a category (else the warning was shown).
    bool acceptedName(const QString& name, const QString& oldName);
    QString selectedName() const;
    static QString namePrompt();

    QString m_folder;
};

} // namespace vst::ai::ui

// The Variants panel: its header with the variant buttons, the owner-drawn list `lbVersions`, the
// in-place name editor and the list's pop-up menu.
#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;

namespace vst::project {

class VariantListDelegate;

/// The panel's controls, named as the handlers and the command-state update find them.
class VariantsPanel : public QWidget {
public:
    explicit VariantsPanel(QWidget* parent = nullptr);

    /// Applies the current language to captions and hints.
    void translateTexts();

    QLabel* lblVariants;
    QToolButton* btnCreateVersionsUsingPresets;
    QToolButton* btnPresetEditor;
    QToolButton* btAddVersion;
    QToolButton* btnSetAsMainVersion;
    QToolButton* btnRemoveVersion;
    QListWidget* lbVersions;
    VariantListDelegate* delegate;
    QLineEdit* Edit1;
    QLabel* lblNoVariants;
    QMenu* pmVersions;
    QAction* miCreateVersionsUsingPresets;
    QAction* miAddVersion;
    QAction* miSetAsMainVersion;
    QAction* miRemoveVersion;
    QAction* miRenameVersion;
};

} // namespace vst::project

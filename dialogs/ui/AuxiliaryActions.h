// The Image menu's auxiliary commands (information, compare, hidden text, encryption) and the
// RAW import dialog's hand-over to the opener.
#pragma once

#include "io/RawParams.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QDialog;
class QWidget;

namespace vst::project {
class EditorTabs;
class VariantView;
} // namespace vst::project

namespace vst::dialogs {

class TFormCompare;
class TFormEncrypt;
class TFormImageInfo;
class TFormRAWImport;

/// What the commands need from the main window.
struct AuxiliaryContext {
    project::EditorTabs* tabs = nullptr;
    QWidget* window = nullptr;
    /// The refresh routines after a command changed the active variant (caption, history,
    /// layers, button states).
    std::function<void()> refresh;
    /// The views' outer colour (fBackgroundColor_Normal).
    std::function<QColor()> backgroundColor;
};

class AuxiliaryActions : public QObject {
public:
    AuxiliaryActions(AuxiliaryContext context, QObject* parent = nullptr);
    ~AuxiliaryActions() override;

    void connectActions(const std::function<QAction*(const QString&)>& action);

    /// The opener's question for a camera RAW file: shows the RAW import dialog unless "Apply
    /// these settings automatically to all next RAW files" is ticked; the options it was closed
    /// with, or none when it was cancelled (now or the last time it was shown).
    std::optional<ie::io::RawParams> askRawOptions(const QString& fileName);
    /// Unticks the RAW dialog's "apply to all" box: the first RAW file of a batch asks again.
    void untickApplyToAll();

    void ActionGeneralEXIFIPTCInfoExecute();
    void ActionCompareImagesExecute();
    void ActionHiddenTextExecute();
    void ActionEncryptExecute();
    void ActionDecryptExecute();

    TFormRAWImport& rawImport();
    TFormImageInfo& imageInfo();
    TFormCompare& compare();
    TFormEncrypt& encryptDialog();

    /// Shows a dialog modally (tests drive the dialog instead).
    std::function<void(QDialog&)> showModal;

private:
    /// The active variant with its layers deselected and layer 0 current; none without one.
    project::VariantView* prepareActive();
    /// Asks the password; false when cancelled.
    bool askPassword(bool encrypt);
    void changed(project::VariantView& view);

    AuxiliaryContext m_ctx;
    TFormRAWImport* m_raw = nullptr;
    TFormImageInfo* m_info = nullptr;
    TFormCompare* m_compare = nullptr;
    TFormEncrypt* m_encrypt = nullptr;
};

} // namespace vst::dialogs

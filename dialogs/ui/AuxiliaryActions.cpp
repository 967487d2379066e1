/*
 * Wires the Image menu's auxiliary commands to their dialogs and keeps each reusable dialog after
 * its first use. connectActions looks up each action by name; each handler finds the active
 * variant through the editor tabs, shows a dialog through showModal, and after a change calls
 * changed, which repaints the view and runs the caption update and the refresh callback. The RAW
 * import dialog is not a menu command: the opener calls askRawOptions for each file, and
 * untickApplyToAll resets its batch setting. Dialogs report acceptance by a Tag of 1.
 */
#include "dialogs/ui/AuxiliaryActions.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ImageEncryption.h"
#include "dialogs/ui/CompareDialog.h"
#include "dialogs/ui/EncryptDialog.h"
#include "dialogs/ui/HiddenTextDialog.h"
#include "dialogs/ui/ImageInfoDialog.h"
#include "dialogs/ui/RAWImportDialog.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/TabImageView.h"
#include "project/ui/VariantView.h"
#include "tools/layers/LayerMergeCommands.h"

#include <QAction>
#include <QCheckBox>

namespace vst::dialogs {

using app::Translate;

AuxiliaryActions::AuxiliaryActions(AuxiliaryContext context, QObject* parent)
    : QObject(parent)
    , m_ctx(std::move(context)) {
    // The default blocks in the dialog's own event loop until it closes; a replacement can drive
    // the dialog without blocking.
    showModal = [](QDialog& dialog) { dialog.exec(); };
}

AuxiliaryActions::~AuxiliaryActions() = default;

void AuxiliaryActions::connectActions(const std::function<QAction*(const QString&)>& action) {
    // An action the lookup does not find is skipped, and the remaining ones are still connected.
    const auto on = [&](const char* name, void (AuxiliaryActions::*handler)()) {
        if (QAction* a = action(name)) connect(a, &QAction::triggered, this, handler);
    };
    on("ActionGeneralEXIFIPTCInfo", &AuxiliaryActions::ActionGeneralEXIFIPTCInfoExecute);
    on("ActionCompareImages", &AuxiliaryActions::ActionCompareImagesExecute);
    on("ActionHiddenText", &AuxiliaryActions::ActionHiddenTextExecute);
    on("ActionEncrypt", &AuxiliaryActions::ActionEncryptExecute);
    on("ActionDecrypt", &AuxiliaryActions::ActionDecryptExecute);
}

TFormRAWImport& AuxiliaryActions::rawImport() {
    // Made once, parented to the context's window, and reused afterwards, so its settings carry
    // over between files.
    if (!m_raw) m_raw = new TFormRAWImport(m_ctx.window);
    return *m_raw;
}

TFormImageInfo& AuxiliaryActions::imageInfo() {
    if (!m_info) {
        m_info = new TFormImageInfo(m_ctx.window);
        // Edits made in the info dialog update the page caption, with -1 as the page, and then run
        // the window's refresh.
        m_info->onChanged = [this] {
            if (m_ctx.tabs) m_ctx.tabs->UpdatePageCaptionAndHint(-1);
            if (m_ctx.refresh) m_ctx.refresh();
        };
    }
    return *m_info;
}

TFormCompare& AuxiliaryActions::compare() {
    if (!m_compare) m_compare = new TFormCompare(m_ctx.window);
    return *m_compare;
}

TFormEncrypt& AuxiliaryActions::encryptDialog() {
    if (!m_encrypt) m_encrypt = new TFormEncrypt(m_ctx.window);
    return *m_encrypt;
}

std::optional<ie::io::RawParams> AuxiliaryActions::askRawOptions(const QString& fileName) {
    TFormRAWImport& dialog = rawImport();
    dialog.fFilename = fileName;
    // With apply-to-all ticked the dialog is not shown, and the result and options of its last
    // close are reused for this file.
    if (!dialog.chApplyToAll->isChecked()) showModal(dialog);
    // Tag is left over from the last close, so once a cancel is followed by apply-to-all, every
    // later file gets none until untickApplyToAll.
    if (dialog.Tag != 1) return std::nullopt;
    return dialog.rawParams();
}

void AuxiliaryActions::untickApplyToAll() {
    if (m_raw) m_raw->chApplyToAll->setChecked(false);
}

project::VariantView* AuxiliaryActions::prepareActive() {
    project::VariantView* view = m_ctx.tabs ? m_ctx.tabs->ActiveImageEnView() : nullptr;
    // A variant with an empty layer list counts as no active variant.
    if (!view || view->document().layers().isEmpty()) return nullptr;
    ie::LayerStack& layers = view->document().layers();
    for (int i = 0; i < layers.count(); ++i)
        layers.layer(i).selected = false;
    layers.setCurrentIndex(0);
    return view;
}

void AuxiliaryActions::changed(project::VariantView& view) {
    // Repaints the view first; the caption update and the refresh callback are each skipped when
    // the context lacks them.
    view.imageView()->update();
    if (m_ctx.tabs) m_ctx.tabs->UpdatePageCaptionAndHint(-1);
    if (m_ctx.refresh) m_ctx.refresh();
}

void AuxiliaryActions::ActionGeneralEXIFIPTCInfoExecute() {
    project::VariantView* view = prepareActive();
    if (!view) return;
    // The reused dialog is loaded with this variant's data before it is shown.
    imageInfo().FormShow(*view);
    showModal(imageInfo());
}

void AuxiliaryActions::ActionCompareImagesExecute() {
    const project::VariantView* view = m_ctx.tabs ? m_ctx.tabs->ActiveImageEnView() : nullptr;
    // The view may be null; black is used when the context gives no background-colour callback.
    compare().FormShow(view, m_ctx.backgroundColor ? m_ctx.backgroundColor() : QColor(Qt::black));
    showModal(compare());
}

void AuxiliaryActions::ActionHiddenTextExecute() {
    project::VariantView* view = prepareActive();
    if (!view) return;
    // A fresh dialog for each use, bound to this view; its onChanged reports through changed on
    // the same view.
    TfrmHiddenText dialog(*view, m_ctx.window);
    dialog.onChanged = [this, view] { changed(*view); };
    showModal(dialog);
}

bool AuxiliaryActions::askPassword(bool encrypt) {
    TFormEncrypt& dialog = encryptDialog();
    dialog.prepare(encrypt);
    showModal(dialog);
    return dialog.Tag == 1;
}

void AuxiliaryActions::ActionEncryptExecute() {
    project::VariantView* view = m_ctx.tabs ? m_ctx.tabs->ActiveImageEnView() : nullptr;
    if (!view || view->document().layers().isEmpty()) return;
    // More than one layer needs merging first; any answer other than Yes leaves the image
    // untouched.
    if (view->document().layers().count() > 1) {
        const QString question = Translate("Before to encrypt the image, all the layers must be "
                                           "merged.")
            + "\r\n" + Translate("After encryption, do not add new layers anymore.") + "\r\n"
            + Translate("Do you want to continue and merge all layers?");
        if (app::TranslatedMessageDlg(
                question, app::TMsgDlgType::mtConfirmation, app::mbYes | app::mbCancel)
            != app::mrYes)
            return;
        // The merge is done and reported before the password prompt, so cancelling the password
        // keeps the merged layers.
        tools::mergeAllLayers(view->document());
        changed(*view);
    }
    // Resets the selection and the current layer on the merged stack; the view is already known,
    // so the return is not used.
    prepareActive();
    if (!askPassword(true)) return;
    try {
        // When encryptImage throws, its message is passed through Translate and shown, and the
        // change notification is skipped.
        encryptImage(view->document(), encryptDialog().password(), Translate("Encrypt"));
    } catch (const std::exception& e) {
        app::TranslatedMessageDlg(
            Translate(QString::fromStdString(e.what())), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    changed(*view);
}

void AuxiliaryActions::ActionDecryptExecute() {
    project::VariantView* view = prepareActive();
    if (!view) return;
    // Decrypting needs no merge; the shared password dialog is prepared in decrypt mode.
    if (!askPassword(false)) return;
    try {
        decryptImage(view->document(), encryptDialog().password(), Translate("Decrypt"));
    } catch (const std::exception& e) {
        app::TranslatedMessageDlg(
            Translate(QString::fromStdString(e.what())), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    changed(*view);
}

} // namespace vst::dialogs

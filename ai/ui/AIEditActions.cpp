/*
 * Wires the editor's AI menu actions to one flow, runEdit. It checks for a key and an image layer,
 * bakes or masks the layer inside an undo step, asks for inputs in the progress dialog, then sends
 * the request on the thread pool. The answer comes back through an EditorAISender. Job routes are
 * then polled with fetch, one modal progress page per check, until the sender finishes, the
 * dialog's Tag is no longer 1, or maxResultChecks is passed. A new variant's document keeps an
 * AiEditRecord in its description, which runAgain replays, and the presets menu is rebuilt from
 * the presets folder.
 */
#include "AIEditActions.h"

#include "AIEditSender.h"
#include "OutpaintPreview.h"
#include "TFormAIPresetsEditor.h"
#include "TFormAIProgress.h"
#include "TFormAPIKey.h"
#include "ai/AIPresets.h"
#include "ai/AiClientHolder.h"
#include "ai/AiEditRecord.h"
#include "ai/AiLayerWork.h"
#include "ai/AiServiceAddress.h"
#include "ai/ApiKeyStore.h"
#include "ai/ApiKeyText.h"
#include "ai/StabilityAI.StableImage.Results.h"
#include "app/OptionFields.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "project/VariantNames.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/TabImageView.h"
#include "project/ui/VariantView.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <stdexcept>

namespace vst::ai::ui {

using app::Translate;

namespace {

// Every warning goes through the translating message dialog with a single OK button.
void warn(const QString& text) {
    app::TranslatedMessageDlg(text, app::TMsgDlgType::mtWarning, app::mbOK);
}

// The caption of an action without its "...": the undo step's and the progress title's text.
QString captionOf(const QAction* action) {
    // "&Erase..." becomes "Erase": mnemonic marks go first, then a trailing "...".
    QString text = action ? action->text() : QString();
    text.remove('&');
    return text.endsWith("...") ? text.chopped(3) : text;
}

std::string storedKey() {
    try {
        // No stored key reads as an empty string, the same as an unreadable keyring.
        return makeApiKeyStore()->read().value_or("");
    } catch (const std::exception&) {
        return {}; // an unreadable keyring counts as no key: the key dialog opens
    }
}

// A failed request: its message in the log.
void failed(QObject* sender, const QString& message) {
    // send and fetch always set cb.Sender to an EditorAISender, which makes this cast hold. It is
    // marked finished before the message is logged, and delivered comes last.
    auto* s = static_cast<EditorAISender*>(sender);
    s->setFinished();
    ReportText(sender, message);
    s->delivered();
}

// What the answer of a job route or of a fetch carries, with the request as it was prepared.
struct PreparedAnswer {
    // Shared so the task's result and the sender after setPrepared can both hold the prepared
    // request.
    std::shared_ptr<const PreparedEdit> edit;
    Common::TResults answer;
};

} // namespace

// One progress dialog is made here and reused by every edit and every result check.
AIEditActions::AIEditActions(AIEditActionsContext context, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_ctx(std::move(context))
    , m_dialogParent(dialogParent)
    , m_dialog(new TFormAIProgress(dialogParent)) { }

AIEditActions::~AIEditActions() = default;

void AIEditActions::connectActions(const std::function<QAction*(const QString&)>& action) {
    using Handler = void (AIEditActions::*)(QAction*);
    const std::pair<const char*, Handler> edits[] = {
        { "ActionAI_Erase", &AIEditActions::ActionAI_EraseExecute },
        { "ActionAI_Replace", &AIEditActions::ActionAI_ReplaceExecute },
        { "ActionAI_ReplaceByDescription", &AIEditActions::ActionAI_ReplaceByDescriptionExecute },
        { "ActionAI_Recolor", &AIEditActions::ActionAI_RecolorExecute },
        { "ActionAI_RemoveBackground", &AIEditActions::ActionAI_RemoveBackgroundExecute },
        { "ActionAI_ReplaceBackground", &AIEditActions::ActionAI_ReplaceBackgroundExecute },
        { "ActionAI_Outpaint", &AIEditActions::ActionAI_OutpaintExecute },
        { "ActionAI_Upscale", &AIEditActions::ActionAI_UpscaleExecute },
    };
    for (const auto& [name, handler] : edits) {
        QAction* a = action(name);
        // The action is captured so its handler can take the caption from it.
        connect(a, &QAction::triggered, this, [this, a, handler] { (this->*handler)(a); });
    }
    connect(
        action("ActionAI_APIKey"), &QAction::triggered, this, [this] { ActionAI_APIKeyExecute(); });
}

std::string AIEditActions::baseUrl() const {
    return aiServiceBaseUrl(m_ctx.fields->fAIBaseURL.toStdString());
}

void AIEditActions::rememberNewVariantChoice(bool on) {
    // Settings are saved only when the choice actually changes.
    if (m_ctx.fields->fAIResultInNewVariant == on) return;
    m_ctx.fields->fAIResultInNewVariant = on;
    if (m_ctx.saveSettings) m_ctx.saveSettings();
}

void AIEditActions::createClientAtStart() {
    replaceAiClientForKey(storedKey(), baseUrl());
}

bool AIEditActions::ActionAI_APIKeyExecute() {
    // Settings are saved only when the key dialog was confirmed.
    const bool confirmed = ui::ActionAI_APIKeyExecute(m_dialogParent, baseUrl(), onKeyDialogShown);
    if (confirmed && m_ctx.saveSettings) m_ctx.saveSettings();
    return confirmed;
}

void AIEditActions::ActionAI_EraseExecute(QAction* sender) {
    runEdit(AiCommand::Erase, captionOf(sender));
}
void AIEditActions::ActionAI_ReplaceExecute(QAction* sender) {
    runEdit(AiCommand::Replace, captionOf(sender));
}
void AIEditActions::ActionAI_ReplaceByDescriptionExecute(QAction* sender) {
    runEdit(AiCommand::ReplaceByDescription, captionOf(sender));
}
void AIEditActions::ActionAI_RecolorExecute(QAction* sender) {
    runEdit(AiCommand::Recolor, captionOf(sender));
}
void AIEditActions::ActionAI_RemoveBackgroundExecute(QAction* sender) {
    runEdit(AiCommand::RemoveBackground, captionOf(sender));
}
void AIEditActions::ActionAI_ReplaceBackgroundExecute(QAction* sender) {
    runEdit(AiCommand::ReplaceBackground, captionOf(sender));
}
void AIEditActions::ActionAI_OutpaintExecute(QAction* sender) {
    runEdit(AiCommand::Outpaint, captionOf(sender));
}
void AIEditActions::ActionAI_UpscaleExecute(QAction* sender) {
    runEdit(AiCommand::Upscale, captionOf(sender));
}

void AIEditActions::AIPresetExecute(QAction* sender) {
    // The tooltip holds the category and the data the preset text, as set in
    // UpdateAIPresetsListInMenu. Given inputs make runEdit skip the input page, and the preset
    // text becomes the caption.
    if (!sender) return;
    AiDialogInputs inputs;
    inputs.prompt1 = sender->toolTip(); // the category: what to find
    inputs.prompt2 = sender->data().toString(); // the preset: how to recolour, as stored
    runEdit(AiCommand::Preset, inputs.prompt2, inputs);
}

bool AIEditActions::checkKey() {
    // A missing or blank key warns and opens the key dialog. It returns false even if a key is
    // entered, so the user runs the edit again.
    if (!trimmedKey(storedKey()).empty()) return true;
    warn(Translate("You need to set API key before to use AI functions."));
    ActionAI_APIKeyExecute();
    return false;
}

void AIEditActions::runEdit(AiCommand command, const QString& caption,
    const std::optional<AiDialogInputs>& given, project::VariantView* on) {
    // An explicit view (from runAgain) comes before the active tab.
    project::VariantView* view = on ? on : m_ctx.tabs ? m_ctx.tabs->ActiveImageEnView() : nullptr;
    if (!view || !checkKey()) return;
    // The tab may be closed while the dialog shows: only this pointer is used after the modal.
    const QPointer<project::VariantView> alive(view);
    std::shared_ptr<IStabilityAI> client = currentAiClient();
    // Made on demand from the stored key when no client exists yet.
    if (!client) {
        replaceAiClientForKey(storedKey(), baseUrl());
        client = currentAiClient();
    }
    ie::Document& doc = view->document();
    auto* layer = dynamic_cast<ie::ImageLayer*>(doc.layers().current());
    if (!layer) {
        warn(Translate("The AI edits work on image layers. Select an image layer, then run "
                       "again this operation."));
        return;
    }
    const AiCommandTraits& traits = traitsOf(command);
    // Edits that need a selection stop here and switch to the selection tool, before any undo step
    // opens.
    if (traits.needsSelection && doc.selection().isEmpty()) {
        warn(Translate("Please select some area on image, then run again this operation."));
        if (m_ctx.selectTool) m_ctx.selectTool();
        return;
    }
    // Before anything changes: Cancel rolls back to exactly this, and undo returns to it.
    std::optional<ie::UndoTransaction> step(std::in_place, doc, caption);
    if (traits.bakesSize) bakeLayerSize(*layer);
    ie::Bitmap mask;
    if (traits.needsSelection) {
        // The mask is taken while the selection still exists. The selected area is then filled
        // with the view's opaque background colour, and the selection is cleared.
        mask = selectionInLayer(doc.selection(), *layer, layer->bitmap);
        const QColor back = view->imageView()->backgroundColor();
        clearSelectedArea(layer->bitmap, mask,
            { std::uint8_t(back.red()), std::uint8_t(back.green()), std::uint8_t(back.blue()),
                255 });
        doc.selection().clear();
    }
    view->imageView()->update();
    m_dialog->Memo1->clear();

    AiDialogInputs inputs = given.value_or(AiDialogInputs {});
    // Given inputs (a preset or a run-again) skip the dialog entirely.
    if (!given && traits.page != AiInputPage::None) {
        m_dialog->prepareInputPage(traits.page, traits.setsCaption ? caption : QString());
        m_dialog->cbResultInNewVariant->setChecked(m_ctx.fields->fAIResultInNewVariant);
        std::unique_ptr<OutpaintPreview> preview;
        if (traits.page == AiInputPage::Outpaint) {
            preview = std::make_unique<OutpaintPreview>(
                *view->imageView(), QRectF(layer->x, layer->y, layer->width, layer->height));
            // The preview follows the dialog's offset fields. The callback is cleared before the
            // preview is destroyed, so it never reaches a freed preview.
            m_dialog->onOutpaintPreview
                = [p = preview.get()](int l, int t, int r, int b) { p->setOffsets(l, t, r, b); };
        }
        const int tag = m_dialog->ShowModal();
        m_dialog->onOutpaintPreview = nullptr;
        preview.reset();
        // Any tag other than 1 cancels: resetting the uncommitted step rolls back the bake and the
        // clearing.
        if (tag != 1) {
            step.reset();
            view->imageView()->update();
            if (m_ctx.refresh) m_ctx.refresh();
            return;
        }
        inputs = m_dialog->inputs();
        rememberNewVariantChoice(m_dialog->cbResultInNewVariant->isChecked());
    }

    AiAnswerTarget target;
    target.view = view;
    target.layerId = layer->id;
    target.caption = caption;
    target.record = AiEditRecord { command, caption, view->VersionName, inputs, std::nullopt };
    // Outpaint keeps how far the layer grows left and up, so the answer can be placed against the
    // old origin.
    if (command == AiCommand::Outpaint) target.growLeft = inputs.left, target.growUp = inputs.top;
    // A run-again (an explicit view) always lands in a new variant.
    target.newVariant = on || m_ctx.fields->fAIResultInNewVariant;
    // Built while the layer still holds the baked and cleared pixels; the rollback for a new
    // variant comes after it.
    const AiEditInput input = makeEditInput(command, inputs, layer->bitmap, mask);
    if (target.newVariant) {
        step.reset(); // the source stays as it was; the answer becomes a variant of its own
    } else {
        step->commit();
        // Kept after the commit: the undo depth and the layer's pixels as they were when the
        // request left.
        target.undoDepth = doc.undoStack().undoCount();
        target.leftAtSend = layer->bitmap;
    }
    view->imageView()->update();
    if (m_ctx.refresh) m_ctx.refresh();

    // Parented to this object; resultCheckIntervalMs sets its result timer.
    auto* sender = new EditorAISender(*m_dialog, std::move(target), resultCheckIntervalMs, this);
    sender->landInNewVariant = [this](project::VariantView& source, int index, ie::Bitmap answer,
                                   const AiEditRecord& record) {
        landInNewVariant(source, index, std::move(answer), record);
    };
    sender->onLanded = m_ctx.refresh;
    setCurrentSender(sender);
    const QPointer<EditorAISender> live(sender);
    // The task starts before the modal progress page opens, so its callbacks report into the page
    // shown next.
    send(sender, client, input);
    m_dialog->prepareProgressPage(caption, sender);
    m_dialog->ShowModal();
    // Job edits are polled only after the first progress page closes.
    if (isJobEdit(input.edit)) pollJob(live, caption);
    if (live) live->abandon();
    // The document is marked modified whenever its tab is still open, whatever the outcome.
    if (alive) alive->document().setModified(true);
    if (m_ctx.refresh) m_ctx.refresh();
}

void AIEditActions::send(
    EditorAISender* sender, std::shared_ptr<IStabilityAI> client, const AiEditInput& input) {
    sender->requestSent();
    runAsync<PreparedAnswer>(
        [client, input](const CancelToken& token) {
            auto edit = std::make_shared<PreparedEdit>(prepareEdit(input));
            // The token lets a cancel reach the request while it is in flight.
            Common::TResults answer = sendEdit(*client, *edit, RequestOptions { token });
            // The request's bytes are not needed to bring the answer back.
            edit->image = {};
            edit->mask = {};
            return PreparedAnswer { std::move(edit), std::move(answer) };
        },
        std::function<TAsynCallBack<PreparedAnswer>()>([sender] {
            TAsynCallBack<PreparedAnswer> cb;
            cb.Sender = sender;
            cb.OnStart = ReportStart;
            cb.OnSuccess = [](QObject* s, PreparedAnswer& a) {
                auto* es = static_cast<EditorAISender*>(s);
                // The sender keeps the prepared request to bring answers back, later fetches
                // included.
                es->setPrepared(a.edit);
                // A job route's first answer carries an identifier; other edits carry the image
                // itself.
                if (isJobEdit(a.edit->edit))
                    ReportResults(s, a.answer);
                else
                    ReportImage(s, a.answer);
                es->delivered();
            };
            cb.OnError = failed;
            return cb;
        }));
}

void AIEditActions::fetch(EditorAISender* sender) {
    auto client = currentAiClient();
    // Without a client nothing is sent for this check.
    if (!client) return;
    sender->requestSent();
    // The identifier is the one ReportResults stored from the job's first answer.
    client->StableImage().Results().Fetch(sender->Id.toStdString(), TResultsCallBacks([sender] {
        TAsynCallBack<Common::TResults> cb;
        cb.Sender = sender;
        cb.OnStart = ReportStart;
        cb.OnSuccess = [](QObject* s, Common::TResults& r) {
            ReportResults(s, r);
            static_cast<EditorAISender*>(s)->delivered();
        };
        cb.OnError = failed;
        return cb;
    }));
}

void AIEditActions::pollJob(EditorAISender* sender, const QString& caption) {
    QPointer<EditorAISender> live(sender);
    int checks = 0;
    // The loop goes on while the sender lives, the last page closed with Tag 1, and the job is not
    // finished.
    while (live && m_dialog->Tag == 1 && !live->finished()) {
        // With maxResultChecks at N, N fetches run and the pass after them logs this and stops.
        if (++checks > maxResultChecks) {
            live->reportText(Translate("The service has not finished the job after %s checks; "
                                       "it is no longer checked.")
                                 .replace("%s", QString::number(maxResultChecks)));
            break;
        }
        fetch(live);
        m_dialog->prepareProgressPage(caption, live);
        m_dialog->ShowModal();
    }
}

void AIEditActions::landInNewVariant(
    project::VariantView& source, int layerIndex, ie::Bitmap answer, const AiEditRecord& record) {
    auto* tab = dynamic_cast<project::TCloseTabSheet*>(source.parentWidget());
    // The variant's tab is the view's parent widget; without it, or without a way to add variants,
    // the answer cannot land.
    if (!tab || !m_ctx.addVariant) throw std::runtime_error("The variant's tab has gone.");
    QStringList taken;
    for (const project::VariantView* v : tab->views())
        taken << v->VersionName;
    // A ";" would cut the name short in the variant parameter text.
    const QString base = QString(record.caption).replace(u';', u',');
    project::VariantView* copy
        = m_ctx.addVariant(source, project::copyVariantName(base + " %s", {}, taken));
    if (!copy) throw std::runtime_error("The variant for the answer could not be made.");
    ie::Document& doc = copy->document();
    // Only an outpaint answer is written shifted by the grown left and top; other answers are
    // written at 0, 0.
    const bool extends = record.command == AiCommand::Outpaint;
    writeAnswerIntoLayer(doc, layerIndex, std::move(answer), extends ? record.inputs.left : 0,
        extends ? record.inputs.top : 0);
    // Stored in the description so hasRecord and runAgain can find the edit later.
    doc.description = withAiEditRecord(doc.description, record);
    copy->imageView()->update();
}

bool AIEditActions::hasRecord(const project::VariantView& view) {
    return aiEditRecordFrom(view.document().description).has_value();
}

bool AIEditActions::runAgain(project::VariantView& view) {
    const auto record = aiEditRecordFrom(view.document().description);
    auto* tab = dynamic_cast<project::TCloseTabSheet*>(view.parentWidget());
    if (!record || !tab) return false;
    // From the variant it was made from, when it is still there: another take of the same edit.
    project::VariantView* source = &view;
    // The source is looked up by the variant name recorded at send time. The last match wins, and
    // without a match the view itself is used.
    for (project::VariantView* v : tab->views())
        if (v->VersionName == record->source) source = v;
    // Passing a view makes the answer a new variant, leaving both the source and this view
    // untouched.
    runEdit(record->command, record->caption, record->inputs, source);
    return true;
}

void AIEditActions::addRunAgainItem(QMenu* variantsMenu) {
    if (!variantsMenu) return;
    variantsMenu->addSeparator();
    QAction* item = variantsMenu->addAction(Translate("Run again"));
    item->setObjectName("miRunAgain");
    // Evaluated at each show and each trigger, so it follows tab changes.
    const auto active = [this] { return m_ctx.tabs ? m_ctx.tabs->ActiveImageEnView() : nullptr; };
    // The item is enabled just before the menu shows, from whether the active variant carries a
    // record.
    connect(variantsMenu, &QMenu::aboutToShow, item, [item, active] {
        const project::VariantView* view = active();
        item->setEnabled(view && hasRecord(*view));
    });
    connect(item, &QAction::triggered, this, [this, active] {
        if (project::VariantView* view = active()) runAgain(*view);
    });
}

void AIEditActions::UpdateAIPresetsListInMenu() {
    QMenu* menu = m_ctx.presetsMenu;
    if (!menu) return;
    menu->clear();
    for (const AIPresetCategory& category : loadAIPresetCategories(m_ctx.presetsFolder)) {
        // "&" is doubled so it shows literally instead of marking a mnemonic; the item's data
        // keeps the preset text unchanged.
        QMenu* sub = menu->addMenu(QString(category.name).replace('&', "&&"));
        sub->menuAction()->setObjectName("AIPresetCategory");
        for (const QString& preset : category.presets) {
            QAction* item = sub->addAction(QString(preset).replace('&', "&&"));
            item->setData(preset);
            item->setToolTip(category.name);
            item->setObjectName("AIPreset");
            connect(item, &QAction::triggered, this, [this, item] { AIPresetExecute(item); });
        }
    }
    menu->addSeparator();
    QAction* editor = menu->addAction(Translate("Edit Presets") + "...");
    editor->setObjectName("OpenAIPresetEditor");
    editor->setProperty("Tag", 10001);
    connect(editor, &QAction::triggered, this, [this] { OpenAIPresetEditorClick(); });
}

void AIEditActions::OpenAIPresetEditorClick() {
    TFormAIPresetsEditor editor(m_ctx.presetsFolder, m_dialogParent);
    if (onPresetsEditorShown) editor.onShown = onPresetsEditorShown;
    editor.ShowModal();
    // Rebuilt after the editor closes, whatever was changed in it.
    UpdateAIPresetsListInMenu();
}

} // namespace vst::ai::ui

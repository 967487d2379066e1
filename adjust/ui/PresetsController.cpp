/*
 * Drives the presets commands of the main window. The submenu is rebuilt from the names file
 * whenever presets may have changed, and each entry calls PresetExecute with its position, which
 * applies that preset to the image layers of the active variant as one AdjustController job. The
 * variants command copies the active document, gives the selection dialog a merged picture, and
 * runs it through showSelection. It then builds one variant per ticked preset on a worker, naming
 * each against the names already taken and reporting progress through the context. Preset data
 * always comes through loadPresets, which warns once per controller when names and data differ in
 * length.
 */
#include "adjust/ui/PresetsController.h"

#include "adjust/LayerOperations.h"
#include "adjust/PresetVariants.h"
#include "adjust/ui/AdjustController.h"
#include "adjust/ui/BackgroundWork.h"
#include "adjust/ui/PresetEditor.h"
#include "adjust/ui/PresetSelection.h"
#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "document/Document.h"
#include "project/MergedImage.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "project/ui/VariantsController.h"

#include "effects/ImageEffect.h"
#include "imaging/Error.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace vst::adjust {

using app::Translate;

namespace {

void showError(const std::exception& e) {
    app::TranslatedMessageDlg(QString::fromUtf8(e.what()), app::TMsgDlgType::mtError, app::mbOK);
}

// Names of all variants in the tab, so new variant names are chosen against them.
QStringList variantNamesOf(project::TCloseTabSheet& tab) {
    QStringList names;
    for (const project::VariantView* v : tab.views())
        names << v->VersionName;
    return names;
}

} // namespace

PresetsController::PresetsController(const PresetsContext& context)
    : QObject(context.window)
    , m_ctx(context)
    , m_editor(
          std::make_unique<TFormPresetEditor>(context.folder, context.samplePhoto, context.window))
    , m_selection(std::make_unique<TFormPresetSelection>(context.folder, context.window)) {
    // The selection dialog opens the same editor object owned here, which works on the same
    // folder.
    m_selection->runPresetEditor = [this] { m_editor->exec(); };
    showSelection = [this] { m_selection->exec(); };
}

PresetsController::~PresetsController() = default;

PresetList PresetsController::loadPresets() {
    PresetList list = adjust::loadPresets(m_ctx.folder);
    // m_toldLengths limits the warning to the first load: with 12 names and 10 presets it says
    // "only the first 10" once, never again.
    if (list.lengthsDiffer && !m_toldLengths) {
        m_toldLengths = true;
        app::TranslatedMessageDlg(
            Translate("The preset names and the preset data do not match; only the first %s "
                      "presets can be used.")
                .replace("%s", QString::number(list.presets.size())),
            app::TMsgDlgType::mtWarning, app::mbOK);
    }
    return list;
}

void PresetsController::UpdatePresetsListInMenu() {
    // Without a menu given to setMenu there is nothing to rebuild.
    if (!m_menu) return;
    m_menu->clear();
    const QStringList names
        = readPresetLines(QDir(m_ctx.folder).filePath(kPresetsNamesFile)).value_or(QStringList {});
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = m_menu->addAction(names[i]);
        a->setProperty("Category", "PhotoPresets");
        a->setProperty("PresetIndex", i);
        // The position is captured by value, so each entry calls PresetExecute with its own index.
        connect(a, &QAction::triggered, this, [this, i] { PresetExecute(i); });
    }
    m_menu->addSeparator();
    QAction* edit = m_menu->addAction(Translate("Edit Presets") + "...");
    edit->setObjectName("OpenPresetEditor");
    edit->setProperty("Category", "PhotoPresets");
    edit->setProperty("Tag", 10001);
    connect(edit, &QAction::triggered, this, [this] { OpenPresetEditorClick(); });
}

void PresetsController::PresetExecute(int position) {
    project::VariantView* view = m_ctx.tabs.ActiveImageEnView();
    if (!view) return;
    m_ctx.adjust.CheckNonImageLayersAndAskToRasterize(false, 1); // No still applies the preset
    const PresetList presets = loadPresets();
    // The data is reread at click time; a position past its end, as from a menu built before the
    // files changed, is ignored without a message.
    if (position < 0 || position >= int(presets.presets.size())) return;
    const Preset& preset = presets.presets[std::size_t(position)];
    try {
        const auto effect = ie::ImageEffect::fromString(preset.effectText.toStdString());
        // The job covers only the layers imageLayers returns, so non-image layers are left as they
        // are.
        LayerJob job(view->document(), imageLayers(view->document()), presetOperation(effect));
        m_ctx.adjust.runJob(*view, job, applyPresetCaption(preset.name));
    } catch (const std::exception& e) {
        showError(e);
    }
}

void PresetsController::OpenPresetEditorClick() {
    m_editor->exec();
    UpdatePresetsListInMenu();
}

void PresetsController::btnCreateVersionsUsingPresetsClick() {
    project::VariantView* active = m_ctx.tabs.ActiveImageEnView();
    project::TCloseTabSheet* tab = m_ctx.tabs.activeTab();
    if (!active || !tab) return;
    // The workers read a copy: the window keeps drawing the variant meanwhile.
    ie::Document source;
    source.assign(active->document());
    // The multi-layer choice is shown only when the copy has more than one layer.
    m_selection->Panel4->setVisible(source.layers().count() > 1);
    m_selection->setPicture(project::mergedImage(source.layers()));
    showSelection();
    // The dialog can open the editor, so the submenu is refreshed whether it was accepted or
    // cancelled.
    UpdatePresetsListInMenu();
    const std::vector<int> ticked = m_selection->tickedPositions();
    // Tag 1 means OK was pressed; Cancel or no ticks clears the progress and makes nothing.
    if (m_selection->Tag != 1 || ticked.empty()) return m_ctx.setProgress(0, 0);
    const PresetList presets = loadPresets();
    const MultiLayerMethod method = m_selection->method();
    QStringList taken = variantNamesOf(*tab);
    m_ctx.setProgress(int(ticked.size()), 0);
    int done = 0;
    try {
        // Ticks are list positions matched against data read now; a position beyond the data stops
        // the loop, reported from 1, so position 11 reads "preset number 12".
        for (int position : ticked) {
            if (position >= int(presets.presets.size()))
                throw ie::Error("There is no preset number " + std::to_string(position + 1) + ".");
            const Preset& preset = presets.presets[std::size_t(position)];
            const auto effect = ie::ImageEffect::fromString(preset.effectText.toStdString());
            std::unique_ptr<ie::Document> made;
            std::exception_ptr error;
            // The worker catches its own exception and it is rethrown here on the interface
            // thread, reaching the same handler as parse failures.
            runOffInterface(m_ctx.window, [&] {
                try {
                    made = presetVariant(source, effect, method);
                } catch (...) {
                    error = std::current_exception();
                }
            });
            if (error) std::rethrow_exception(error);
            // Each new name joins taken, so later presets are named against it as well.
            const QString name = presetVariantName(preset.name, taken);
            taken << name;
            m_ctx.variants.addVariant(std::move(made), name, false);
            m_ctx.setProgress(int(ticked.size()), ++done);
        }
    } catch (const std::exception& e) {
        showError(e); // the variants made so far stay
    }
    // This runs after an error too, so variants added before it appear in the list and tab
    // caption.
    m_ctx.variants.lbVersionsUpdate();
    m_ctx.tabs.UpdatePageCaptionAndHint(-1);
    m_ctx.setProgress(0, 0);
}

} // namespace vst::adjust

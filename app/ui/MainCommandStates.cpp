// The main window's command states: which commands and controls are enabled for the active
// variant, its layers, selection and history, and the Undo and Redo captions.
#include "app/ui/Main.h"

#include "app/CommandRules.h"
#include "app/Translation.h"
#include "app/ui/TColorConversion.h"
#include "app/ui/UnbuiltActions.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/PolylineLayer.h"
#include "project/ui/ClosePageControl.h"
#include "project/ui/VariantView.h"
#include "tools/ui/ClipboardImage.h"
#include "tools/ui/ToolController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHash>
#include <QMimeData>
#include <QToolButton>

namespace vst::app {

namespace {

// Commands of these categories need an open image, except the few that don't touch one.
bool needsActiveView(const QAction* a) {
    // A command counts as an image command when the "category" property that buildMenu copied from
    // the menu table is one of these. The names in kAlways and every name starting with
    // "ActionAutoSave" stay enabled without a view.
    static const QStringList kCategories { "Image", "View", "Layers", "Colors", "Filters", "AI" };
    static const QStringList kAlways { "ActionAlwaysOnTop", "ActionLanguage0", "ActionAI_APIKey",
        "ActionAddLanguage" };
    // The autosave interval is an option of the program, set with or without an image.
    return kCategories.contains(a->property("category").toString())
        && !kAlways.contains(a->objectName()) && !a->objectName().startsWith("ActionAutoSave");
}

// The Mode entry whose pixel format the background has; empty for formats without one.
QString modeActionFor(ie::PixelFormat format) {
    // Each returned name is the objectName of an action in the Mode group, and UpdateButtonStatus
    // ticks the action with that name; Palette8, for example, ticks "ActionModeRGB8". Any other
    // format returns an empty name, which matches no action, so no Mode entry is ticked.
    switch (format) {
    case ie::PixelFormat::Gray8:
        return "ActionModeGrayScale8";
    case ie::PixelFormat::Rgb24:
        return "ActionModeRGB24";
    case ie::PixelFormat::Palette8:
        return "ActionModeRGB8";
    case ie::PixelFormat::Rgba32:
        return "ActionModeRGB32";
    case ie::PixelFormat::Cmyk32:
        return "ActionModeCMYK";
    default:
        return {};
    }
}

// The window's named widgets, found in one walk over it: the rules look up dozens of names on
// every refresh.
class NamedControls {
public:
    // All descendants are walked once and unnamed widgets are skipped. If two widgets share a
    // name, QHash::insert keeps the one found last.
    explicit NamedControls(const QObject& root) {
        for (QWidget* w : root.findChildren<QWidget*>())
            if (!w->objectName().isEmpty()) m_byName.insert(w->objectName(), w);
    }
    // Returns null when no widget has the name or it is not a T. isChecked and comboIndex turn
    // that null into false and -1.
    template <typename T = QWidget> T* find(const QString& name) const {
        return qobject_cast<T*>(m_byName.value(name));
    }
    bool isChecked(const QString& name) const {
        const auto* box = find<QAbstractButton>(name);
        return box && box->isChecked();
    }
    int comboIndex(const QString& name) const {
        const auto* combo = find<QComboBox>(name);
        return combo ? combo->currentIndex() : -1;
    }

private:
    // The pointers live only as long as one UpdateButtonStatus call, which builds this map
    // locally.
    QHash<QString, QWidget*> m_byName;
};

/// The rules' input plus what the captions and the Mode tick show.
struct VariantState : CommandState {
    QString undoCaption;
    QString redoCaption;
    QString modeAction;
};

// The window's own controls the rules read, present with or without a variant.
void readControls(VariantState& s, const NamedControls& controls) {
    s.alignToCanvas = controls.comboIndex("cmbLayersAlign") == 1;
    s.snapToGrid = controls.isChecked("chSnapToGrid");
    s.magicWand = controls.comboIndex("cmbSelectTool") == 4;
    if (const auto* list = controls.find<QAbstractItemView>("lbVersions")) {
        s.versionRows = list->model() ? list->model()->rowCount() : 0;
        // An invalid current index gives row -1, so a list with no current item reports versionRow
        // -1.
        s.versionRow = list->currentIndex().row();
    }
}

VariantState readState(project::VariantView* view, const NamedControls& controls) {
    VariantState s;
    readControls(s, controls);
    // The controls are read before this return, so the rules still see them when no variant is
    // open. `open` and the other view fields are then left as CommandState sets them.
    if (!view) return s;
    const ie::Document& doc = view->document();
    s.open = true;
    s.currentLayer = doc.layers().currentIndex();
    // A current index of -1 means no current layer, and the mask and path flags are left
    // untouched.
    if (const ie::Layer* layer
        = s.currentLayer >= 0 ? &doc.layers().layer(s.currentLayer) : nullptr) {
        const auto* polyline = dynamic_cast<const ie::PolylineLayer*>(layer);
        s.currentIsMask = layer->isMask;
        s.currentIsPath = polyline && polyline->isPath;
        s.currentIsShapeOrPolyline = polyline || layer->kind() == ie::LayerKind::Shape;
    }
    s.selectedLayers = int(doc.selectedLayers().size());
    for (int i : doc.selectedLayers())
        s.selectedAboveBackground += i > 0 ? 1 : 0;
    s.hasSelection = !doc.selection().isEmpty();
    const ie::UndoStack& undo = doc.undoStack();
    s.canUndo = undo.undoCount() > 0;
    s.canRedo = undo.redoCount() > 0;
    // The undo caption comes from the newest entry, at undoCount()-1 (index 2 when there are three
    // entries). The redo caption comes from entry 0.
    if (s.canUndo) s.undoCaption = Translate(undo.undoCaption(undo.undoCount() - 1));
    if (s.canRedo) s.redoCaption = Translate(undo.redoCaption(0));
    // background() is called only on a stack that is not empty. A background that is not an
    // ImageLayer leaves modeAction empty.
    if (!doc.layers().isEmpty()) {
        if (const auto* image = dynamic_cast<const ie::ImageLayer*>(&doc.layers().background()))
            s.modeAction = modeActionFor(image->bitmap.pixelFormat());
    }
    return s;
}

} // namespace

// An action takes precedence over a widget with the same name. A name that matches neither is
// ignored.
void TRovazEvaderurMainForm::setControlEnabled(const QString& name, bool enabled) {
    if (QAction* a = action(name))
        a->setEnabled(enabled);
    else if (QWidget* w = findChild<QWidget*>(name))
        w->setEnabled(enabled);
}

void TRovazEvaderurMainForm::UpdateButtonStatus() {
    // A new tab, a tab switch or a variant switch starts with the Select Layer tool.
    if (m_tools) m_tools->followActiveView();
    const NamedControls controls(*this);
    VariantState s = readState(m_tabs->ActiveImageEnView(), controls);
    s.tabCount = m_tabs->tabCount();
    const bool a = s.open;
    // This blanket pass runs first so the rules below can override it. A rule can still disable an
    // image command while a view is open.
    for (const auto& [name, act] : m_actions)
        if (needsActiveView(act)) act->setEnabled(a);
    for (const EnablingRule& rule : enablingRules()) {
        const bool on = rule.when(s);
        if (QAction* act = action(rule.name))
            act->setEnabled(on);
        else if (QWidget* w = controls.find(rule.name))
            w->setEnabled(on);
    }

    // Undo and Redo are set after the rules, so their enabled state follows the history alone.
    // Three entries whose newest caption is "Crop" give "Undo Crop".
    QAction* undo = action("ActionUndo");
    QAction* redo = action("ActionRedo");
    undo->setText(
        s.canUndo ? Translate("Undo") + " " + s.undoCaption : Translate("Undo last change"));
    redo->setText(s.canRedo ? Translate("Redo") + " " + s.redoCaption : Translate("Redo"));
    undo->setEnabled(s.canUndo);
    redo->setEnabled(s.canRedo);

    // Without an open view the Mode ticks are left as they were.
    if (a)
        for (QAction* mode : m_modeGroup->actions())
            mode->setChecked(mode->objectName() == s.modeAction);
    btnTabsList->setVisible(m_tabs->tabCount() > 0 && !m_inFullScreen);
    QPalette background = panBackground->palette();
    // With a view open the panel takes the button colour; otherwise it takes the stored normal
    // background colour.
    background.setColor(QPalette::Window,
        a ? palette().color(QPalette::Button) : fromTColor(m_fields.fBackgroundColor_Normal));
    panBackground->setPalette(background);
    panBackground->setAutoFillBackground(true);
    // These two passes run last, so their disabling outlasts anything enabled above.
    updateClipboardCommands();
    disableUnbuiltCommands();
}

void TRovazEvaderurMainForm::updateClipboardCommands() {
    project::VariantView* view = m_tabs->ActiveImageEnView();
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* layerList = findChild<QWidget*>("ImageEnLayerMView1");
    // Focus counts when it is on the view or the layer list, or on a widget inside either of them.
    const bool focused = focus
        && ((view && (focus == view || view->isAncestorOf(focus)))
            || (layerList && (focus == layerList || layerList->isAncestorOf(focus))));
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    for (const char* name : { "ActionCut", "ActionCopy", "ActionClear" })
        setControlEnabled(name, focused);
    const bool image = tools::clipboardHoldsImage(clip);
    setControlEnabled("ActionPaste", focused && image);
    // Without a view this stays disabled, because the selection check needs the view's document.
    setControlEnabled("ActionPasteIntoSelection",
        focused && image && view && !view->document().selection().isEmpty());
}

void TRovazEvaderurMainForm::disableUnbuiltCommands() {
    // This also runs from the focus and clipboard signals, straight after updateClipboardCommands,
    // so unbuilt commands stay disabled after that pass.
    for (const QString& name : notBuiltYet())
        setControlEnabled(name, false);
}

} // namespace vst::app

/*
 * Runs the adjustments dialog: one page of parameter controls per offered effect, picked from a
 * side list when there are several, beside Before and After previews of a reduced copy of the
 * picture. Each page keeps its own ImageEffect in m_effects, edited through an EffectParamEditor.
 * The OtherEffects page instead shows a catalogue of thumbnails, each rendered by its own
 * PreviewRenderer, and an inner editor rebuilt for the chosen catalogue entry. Changes go to one
 * shared renderer when Lock preview is on, or when Preview is pressed; a value that fails
 * validation disables OK. OK sets Tag to 1, and the caller reads effect() for the current page and
 * afterImage().
 */
#include "adjust/ui/PreviewsDialog.h"

#include "adjust/ui/EffectParamEditor.h"
#include "adjust/ui/PreviewRenderer.h"
#include "app/Translation.h"
#include "effects/OtherEffects.h"
#include "imaging/QtImage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vst::adjust {

using app::Translate;

namespace {

constexpr int kThumbnailSide = 72;
// Item data roles for each catalogue entry's group number and index in the group, compared with
// the effect's "group" and "effect" parameters.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;

QLabel* pictureLabel(const QString& name) {
    auto* label = new QLabel();
    label->setObjectName(name);
    label->setAccessibleName(name);
    label->setAlignment(Qt::AlignCenter);
    // With kPreviewSide 480 the minimum is 240x160.
    label->setMinimumSize(kPreviewSide / 2, kPreviewSide / 3);
    return label;
}

void showPicture(QLabel* label, const QImage& image) {
    // For kPreviewSide 480 the box is 320x240: a 480x360 render shows at 320x240 and a 480x200 one
    // at 320x133, keeping the aspect.
    const QSize box(kPreviewSide / 2 + 80, kPreviewSide / 2);
    label->setPixmap(
        QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QString opName(ie::EffectOp op) {
    // The name is looked up by the op's number and then translated.
    const std::string_view name = ie::effectName(int(op));
    return Translate(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

} // namespace

PreviewsDialog::PreviewsDialog(
    const ie::Bitmap& picture, const PreviewsRequest& request, QWidget* parent)
    : QDialog(parent)
    , m_request(request)
    , m_page(openingPage(request.pages, request.initial))
    , m_renderer(std::make_unique<PreviewRenderer>(reducedCopy(picture))) {
    setObjectName("PreviewsDialog");
    // From here on m_request.pages is the offered list; side-list rows, stack indices and showPage
    // all follow it.
    m_request.pages = offeredPages(request.params, request.pages, request.initial);
    const bool lockPreview = request.params.testFlag(PreviewsParam::prppDefaultLockPreview);
    setWindowTitle(m_request.pages.size() > 1 ? Translate("Adjustments") : opName(m_page));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout();
    lbPages = new QListWidget();
    lbPages->setObjectName("lbPages");
    lbPages->setAccessibleName(Translate("Effects"));
    lbPages->setMaximumWidth(200);
    lbPages->setVisible(m_request.pages.size() > 1);
    m_stack = new QStackedWidget();
    // Each op adds one side-list row and one stack page in the same order, so row n shows stack
    // page n.
    for (ie::EffectOp op : m_request.pages) {
        lbPages->addItem(opName(op));
        buildPage(op);
    }
    connect(lbPages, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 comes when the list has no current item; there is no page to show then.
        if (row >= 0) showPage(m_request.pages.at(std::size_t(row)));
    });
    body->addWidget(lbPages);
    body->addWidget(m_stack, 1);

    auto* previews = new QVBoxLayout();
    imgBefore = pictureLabel("imgBefore");
    imgAfter = pictureLabel("imgAfter");
    lblError = new QLabel();
    lblError->setWordWrap(true);
    previews->addWidget(new QLabel(Translate("Before") + ":"));
    previews->addWidget(imgBefore);
    previews->addWidget(new QLabel(Translate("After") + ":"));
    previews->addWidget(imgAfter);
    previews->addWidget(lblError);
    chkLockPreview = new QCheckBox(Translate("Lock preview"));
    chkLockPreview->setObjectName("chkLockPreview");
    chkLockPreview->setChecked(lockPreview);
    btnPreview = new QPushButton(Translate("Preview"));
    btnPreview->setObjectName("btnPreview");
    connect(btnPreview, &QPushButton::clicked, this, [this] { renderPreview(); });
    // Turning the lock on renders at once, so the After picture catches up with edits made while
    // it was off.
    connect(chkLockPreview, &QCheckBox::toggled, this, [this](bool on) {
        btnPreview->setEnabled(!on);
        if (on) renderPreview();
    });
    btnPreview->setEnabled(!lockPreview);
    auto* previewRow = new QHBoxLayout();
    previewRow->addWidget(chkLockPreview);
    previewRow->addWidget(btnPreview);
    previews->addLayout(previewRow);
    previews->addStretch();
    body->addLayout(previews);
    layout->addLayout(body, 1);

    auto* buttons = new QDialogButtonBox();
    // The Reset button exists only when the request asks for it; otherwise btnReset stays unset.
    if (request.params.testFlag(PreviewsParam::prppShowResetButton)) {
        btnReset = buttons->addButton(Translate("Reset"), QDialogButtonBox::ResetRole);
        btnReset->setObjectName("btnReset");
        connect(btnReset, &QPushButton::clicked, this, [this] { resetClick(); });
    }
    btnOK = buttons->addButton(Translate("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setDefault(true);
    buttons->addButton(Translate("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    showPicture(imgBefore, ie::toQImage(m_renderer->reduced()));
    // The image is stored even when null, so after a failed render afterImage returns a null
    // image, not an older picture.
    m_renderer->onRendered = [this](const QImage& image, const QString& error) {
        lblError->setText(error);
        if (!image.isNull()) showPicture(imgAfter, image);
        imgAfter->setProperty("image", image);
    };
    // A copy of the values each page opened with, passed to resetPages when Reset is pressed.
    m_opened = m_effects;
    showPage(m_page);
    resize(900, 560);
}

PreviewsDialog::~PreviewsDialog() = default;

void PreviewsDialog::buildPage(ie::EffectOp op) {
    ie::ImageEffect effect(op);
    // A page starts from the request's initial effect only when the ops match; a fresh
    // OtherEffects page gets the requested group, or group 1 when the request's group is 0 or
    // less, plus that entry's inner defaults.
    if (m_request.initial && m_request.initial->op() == op) effect = *m_request.initial;
    if (op == ie::EffectOp::OtherEffects && !(m_request.initial && m_request.initial->op() == op)) {
        effect.setParam("group", m_request.group > 0 ? m_request.group : 1);
        ie::other_effects::setInnerDefaults(effect);
    }
    m_effects.insert_or_assign(op, effect);
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    if (op == ie::EffectOp::OtherEffects) {
        scroll->setWidget(catalogueControls());
    } else {
        auto* editor = new EffectParamEditor(ie::effectParams(int(op)));
        editor->setValues(effect.values());
        editor->onChanged = [this, op](std::size_t i, double v) {
            // The editor reports a row index, which is mapped back to the parameter id of this
            // page's op.
            m_effects.at(op).setParam(ie::effectParams(int(op))[i].id, v);
            valueChanged();
        };
        m_editors[op] = editor;
        scroll->setWidget(editor);
    }
    m_stack->addWidget(scroll);
}

QWidget* PreviewsDialog::catalogueControls() {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    lbEffects = new QListWidget();
    lbEffects->setObjectName("lbEffects");
    lbEffects->setAccessibleName(Translate("Effects"));
    lbEffects->setViewMode(QListView::IconMode);
    lbEffects->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    lbEffects->setGridSize(QSize(kThumbnailSide + 40, kThumbnailSide + 36));
    lbEffects->setResizeMode(QListView::Adjust);
    lbEffects->setMovement(QListView::Static);
    column->addWidget(lbEffects, 1);
    m_innerHolder = new QWidget();
    // The holder's layout is created here and reached through layout() in rebuildInnerEditor.
    new QVBoxLayout(m_innerHolder);
    column->addWidget(m_innerHolder);
    fillCatalogue();
    connect(lbEffects, &QListWidget::currentRowChanged, this,
        [this](int row) { chooseCatalogueEffect(row); });
    return box;
}

void PreviewsDialog::fillCatalogue() {
    // Thumbnails are reduced again from the preview copy, so each is at most 72 pixels on its
    // longest side.
    const ie::Bitmap tiny = reducedCopy(m_renderer->reduced(), kThumbnailSide);
    const ie::ImageEffect& chosen = m_effects.at(ie::EffectOp::OtherEffects);
    for (const ie::proc::EffectGroup& g : ie::proc::effectCatalogue()) {
        // A request group above 0 limits the catalogue to that group.
        if (m_request.group > 0 && g.number != m_request.group) continue;
        for (std::size_t i = 0; i < g.effects.size(); ++i) {
            auto* item
                = new QListWidgetItem(Translate(QString::fromStdString(g.effects[i].displayName)));
            item->setData(kGroupRole, g.number);
            item->setData(kIndexRole, int(i));
            lbEffects->addItem(item);
            ie::ImageEffect effect(ie::EffectOp::OtherEffects);
            effect.setParam("group", g.number);
            effect.setParam("effect", double(i));
            ie::other_effects::setInnerDefaults(effect);
            // One renderer per catalogue entry renders that entry with its default values; all of
            // them live as long as the dialog.
            auto& thumb = m_thumbnails.emplace_back(std::make_unique<PreviewRenderer>(tiny));
            thumb->onRendered = [item](const QImage& image, const QString&) {
                if (!image.isNull()) item->setIcon(QIcon(QPixmap::fromImage(image)));
            };
            thumb->request(effect);
            // This selection happens before catalogueControls connects currentRowChanged, so it
            // does not run chooseCatalogueEffect or reset the page's values.
            if (g.number == int(chosen.param("group")) && int(i) == int(chosen.param("effect")))
                lbEffects->setCurrentItem(item);
        }
    }
    // Builds the inner editor for the effect already stored for the page.
    rebuildInnerEditor();
}

void PreviewsDialog::chooseCatalogueEffect(int row) {
    if (!lbEffects || row < 0 || row >= lbEffects->count()) return;
    lbEffects->setCurrentRow(row);
    QListWidgetItem* item = lbEffects->item(row);
    ie::ImageEffect& e = m_effects.at(ie::EffectOp::OtherEffects);
    const int group = item->data(kGroupRole).toInt(), index = item->data(kIndexRole).toInt();
    // Choosing the current entry again keeps its edited values, unless no inner editor exists yet.
    if (int(e.param("group")) == group && int(e.param("effect")) == index && m_innerEditor) return;
    e.setParam("group", group);
    e.setParam("effect", index);
    // Switching entries resets the inner parameters to the new entry's defaults before its editor
    // is built.
    ie::other_effects::setInnerDefaults(e);
    rebuildInnerEditor();
    valueChanged();
}

void PreviewsDialog::rebuildInnerEditor() {
    // Deleting the old editor also takes it out of the holder's layout before the new one is
    // added.
    delete m_innerEditor;
    const ie::ImageEffect& e = m_effects.at(ie::EffectOp::OtherEffects);
    const ie::proc::CatalogueEffect& inner = ie::other_effects::innerEffect(e);
    m_innerEditor = new EffectParamEditor(inner.params);
    m_innerEditor->setValues(ie::other_effects::innerValues(e));
    m_innerEditor->onChanged = [this](std::size_t i, double v) {
        // Inner parameters are stored as p1, p2, and so on: editor row 0 writes "p1".
        m_effects.at(ie::EffectOp::OtherEffects).setParam("p" + std::to_string(i + 1), v);
        valueChanged();
    };
    m_innerHolder->layout()->addWidget(m_innerEditor);
}

void PreviewsDialog::showPage(ie::EffectOp op) {
    const auto it = std::find(m_request.pages.begin(), m_request.pages.end(), op);
    // An op that is not among the offered pages is ignored.
    if (it == m_request.pages.end()) return;
    m_page = op;
    const int row = int(it - m_request.pages.begin());
    m_stack->setCurrentIndex(row);
    // Setting the row emits currentRowChanged, which calls showPage again; that nested call finds
    // the row already set and goes no deeper.
    if (lbPages->currentRow() != row) lbPages->setCurrentRow(row);
    renderPreview();
}

void PreviewsDialog::setParam(const char* id, double value) {
    // On the catalogue page the value goes straight into the effect and the inner editor is
    // redrawn from it; other pages only set the matching row of their editor.
    if (m_page == ie::EffectOp::OtherEffects) {
        current().setParam(id, value);
        m_innerEditor->setValues(ie::other_effects::innerValues(current()));
        valueChanged();
        return;
    }
    const auto params = ie::effectParams(int(m_page));
    for (std::size_t i = 0; i < params.size(); ++i)
        if (std::string_view(params[i].id) == id) m_editors.at(m_page)->setValue(i, value);
}

void PreviewsDialog::valueChanged() {
    // Without the lock, edits wait for the Preview button.
    if (chkLockPreview->isChecked()) renderPreview();
}

void PreviewsDialog::renderPreview() {
    try {
        // Validation runs before the request, so values that fail it never reach the worker.
        current().validate();
        btnOK->setEnabled(true);
        m_renderer->request(current());
    } catch (const std::exception& e) {
        btnOK->setEnabled(false); // values that do not fit together cannot be confirmed
        lblError->setText(QString::fromUtf8(e.what()));
        m_renderer->cancel(); // an older value's picture must not show up under the message
    }
}

void PreviewsDialog::resetClick() {
    // Each page that resetPages returns has its controls redrawn from m_effects; then the current
    // page is previewed.
    for (ie::EffectOp op : resetPages(m_request.params, m_page, m_opened, m_effects))
        showValues(m_effects.at(op));
    renderPreview();
}

void PreviewsDialog::showValues(const ie::ImageEffect& effect) {
    if (effect.op() != ie::EffectOp::OtherEffects) {
        m_editors.at(effect.op())->setValues(effect.values());
        return;
    }
    // The catalogue may go back to another filter: select it and make its controls.
    for (int row = 0; row < lbEffects->count(); ++row) {
        const QListWidgetItem* item = lbEffects->item(row);
        if (item->data(kGroupRole).toInt() == int(effect.param("group"))
            && item->data(kIndexRole).toInt() == int(effect.param("effect"))) {
            // Blocking signals keeps the row change from running chooseCatalogueEffect; the inner
            // editor is rebuilt below from the reset values instead.
            const QSignalBlocker quiet(lbEffects);
            lbEffects->setCurrentRow(row);
        }
    }
    rebuildInnerEditor();
}

ie::ImageEffect PreviewsDialog::effect() const {
    // A copy of the current page's effect, including edits not previewed yet.
    return m_effects.at(m_page);
}

QImage PreviewsDialog::afterImage() const {
    // The last rendered picture at preview size, or a null image before the first answer or after
    // a failed render.
    return imgAfter->property("image").value<QImage>();
}

void PreviewsDialog::okClick() {
    // 1 tells the caller OK was pressed; Cancel leaves Tag unchanged.
    Tag = 1;
    accept();
}

} // namespace vst::adjust

/*
 * Builds the Layers panel. A LayerList hands row drops and visibility-toggle clicks to callbacks
 * instead of acting on them itself. Above the list sit a 0–100 opacity spin box and slider, and a
 * stacked area that shows either the blend combo with a lock button or an "Unlock" push button.
 * Below the list is a row of layer buttons. The padlock and group icons are painted at run time
 * into 32×32 pixmaps, and the panel connects none of its widgets itself: the public pointers are
 * left for the owner to wire. translateTexts re-applies every text after a language change and
 * redraws the lock button from m_offersLock, so the lock state shown survives retranslation.
 */
#include "tools/ui/LayersPanel.h"

#include "app/Translation.h"
#include "layers/BlendOperation.h"
#include "project/ui/PanelIcons.h"
#include "tools/ui/LayerListDelegate.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <array>

namespace vst::tools {

using app::Translate;

namespace {

// The blend combo's items in blend operation order; shown as they stand, not translated.
constexpr std::array<const char*, ie::kBlendOperationCount> kOperationItems { "Normal", "Additive",
    "Difference", "Divide", "Multiply", "Or", "And", "XOr", "Max (Lighten)", "Min (Darken)",
    "Average", "Screen", "Negation", "Exclusion", "Overlay", "Hard Light", "Soft Light", "XFader",
    "Color Edge", "Color Burn", "Inverse Color Dodge", "Inverse Color Burn", "Soft Dodge",
    "Soft Burn", "Reflect", "Glow", "Freeze", "Eat", "Subtractive", "Interpolation", "Stamp", "Red",
    "Green", "Blue", "Hue", "Saturation", "Color", "Luminosity", "Stereo B+W", "Stereo Color",
    "Stereo Color Dubois", "Stereo Even", "Stereo Odd", "Luminosity 2" };

// A padlock, shut or open, in the panel's text colour.
QIcon padlockIcon(bool shut) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 220, 220), 3));
    QPainterPath shackle;
    // An open padlock raises the shackle 5 px, so neither leg reaches the body, which starts at y
    // = 15.
    const double lift = shut ? 0 : 5;
    shackle.moveTo(10, 16 - lift);
    // The arc runs from the left point of a 12×12 box over its top to the right point, for example
    // from (10, 10) to (22, 10) when shut.
    shackle.arcTo(10, 4 - lift, 12, 12, 180, -180);
    // Shut, the right leg comes down to y = 16 and meets the body; open, it ends at y = 4, just
    // above the arc's end at y = 5, so that side stays free.
    shackle.lineTo(22, shut ? 16 : 9 - lift);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 220, 220));
    p.drawRoundedRect(QRectF(6, 15, 20, 14), 2, 2);
    return QIcon(pm);
}

// Two sheets, framed together (group) or drawn apart (ungroup).
QIcon groupIcon(bool together) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(220, 220, 220);
    p.setPen(QPen(ink, 2));
    // With a gap of 3, the back sheet moves up-left to 4..16 and the front sheet down-right to
    // 16..28, so they only meet. Together, they overlap between 13 and 19.
    const double gap = together ? 0 : 3;
    p.drawRect(QRectF(7 - gap, 7 - gap, 12, 12));
    p.fillRect(QRectF(13 + gap, 13 + gap, 12, 12), ink);
    // Only the group icon gets the dashed frame around both sheets.
    if (together) {
        p.setPen(QPen(ink, 1.5, Qt::DashLine));
        p.drawRect(QRectF(2, 2, 28, 28));
    }
    return QIcon(pm);
}

// Shared look of the panel's plain buttons. NoFocus keeps a click from taking keyboard focus away
// from the layer list.
QToolButton* flatButton(QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize({ 16, 16 });
    return b;
}

} // namespace

// Ctrl and Shift add to the selection, drags move rows only within this list, and
// PreventContextMenu keeps right clicks from opening a menu here or passing one to the parents.
LayerList::LayerList(QWidget* parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void LayerList::dropEvent(QDropEvent* event) {
    // The document is reordered and the list rebuilt from it; the list never moves rows itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // The rows are passed in the order the selection model returns them.
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    // With nothing selected or no handler, the drop is still accepted but changes nothing.
    if (rows.empty() || !onRowsDropped) return;
    const QModelIndex at = indexAt(event->position().toPoint());
    // A drop on empty space below the rows targets the end. With 5 rows that gives 5; a drop in
    // the lower part of row 2 gives 3, while a drop above or on row 2 keeps 2.
    int row = at.isValid() ? at.row() : count();
    if (at.isValid() && dropIndicatorPosition() == QAbstractItemView::BelowItem) ++row;
    onRowsDropped(rows, row);
}

// A left click inside a row's visibility rectangle goes only to onVisibilityClicked and returns
// early, so it neither selects the row nor starts a drag.
void LayerList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && event->button() == Qt::LeftButton && onVisibilityClicked
        && LayerListDelegate::visibilityRect(visualRect(at))
               .contains(event->position().toPoint())) {
        onVisibilityClicked(at.row());
        return;
    }
    // Right clicks select too.
    QListWidget::mousePressEvent(event);
}

// Every child is parented to the panel or one of its widgets, so the widget tree owns and deletes
// them.
LayersPanel::LayersPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName("panLayersList");
    ImageEnLayerMView1 = new LayerList(this);
    ImageEnLayerMView1->setObjectName("ImageEnLayerMView1");
    delegate = new LayerListDelegate(ImageEnLayerMView1);
    ImageEnLayerMView1->setItemDelegate(delegate);
    // The empty-list label lives on the list's viewport, outside any layout. Mouse transparency
    // lets clicks and drops reach the list beneath it.
    lblNoLayers = new QLabel(ImageEnLayerMView1->viewport());
    lblNoLayers->setObjectName("lblNoLayers");
    lblNoLayers->setAttribute(Qt::WA_TransparentForMouseEvents);

    lblOpacity = new QLabel(this);
    lblOpacity->setObjectName("lblOpacity");
    edOpacity = new QSpinBox(this);
    edOpacity->setObjectName("edOpacity");
    edOpacity->setRange(0, 100);
    // valueChanged fires on each keystroke, not only when editing is finished.
    edOpacity->setKeyboardTracking(true);
    tbOpacity = new QSlider(Qt::Horizontal, this);
    tbOpacity->setObjectName("tbOpacity");
    tbOpacity->setRange(0, 100);

    pcBlend = new QStackedWidget(this);
    pcBlend->setObjectName("pcBlend");
    auto* blendCard = new QWidget(pcBlend);
    cmbOperation = new QComboBox(blendCard);
    cmbOperation->setObjectName("cmbOperation");
    // Items are added by position, so combo index i is the i-th entry of kOperationItems.
    for (const char* item : kOperationItems)
        cmbOperation->addItem(QString::fromLatin1(item));
    cmbOperation->setMaxVisibleItems(20);
    btnLock = flatButton(blendCard, "btnLock");
    auto* blendRow = new QHBoxLayout(blendCard);
    blendRow->setContentsMargins(0, 0, 0, 0);
    blendRow->addWidget(cmbOperation, 1);
    blendRow->addWidget(btnLock);
    auto* backgroundCard = new QWidget(pcBlend);
    btnConvertBackgroundToLayer = new QPushButton(backgroundCard);
    btnConvertBackgroundToLayer->setObjectName("btnConvertBackgroundToLayer");
    auto* bgRow = new QHBoxLayout(backgroundCard);
    bgRow->setContentsMargins(0, 0, 0, 0);
    bgRow->addWidget(btnConvertBackgroundToLayer);
    bgRow->addStretch(1);
    // Page order matters: showBlendCard picks index 0 for the blend card and 1 for the background
    // card.
    pcBlend->addWidget(blendCard);
    pcBlend->addWidget(backgroundCard);

    btnLayerAdd = flatButton(this, "btnLayerAdd");
    btnLayerAdd->setText(QStringLiteral("+"));
    btnLayerRemove = project::panelToolButton(this, "btnLayerRemove", project::PanelIcon::Remove);
    btnLayerGroup = flatButton(this, "btnLayerGroup");
    btnLayerGroup->setIcon(groupIcon(true));
    btnLayerUngroup = flatButton(this, "btnLayerUngroup");
    btnLayerUngroup->setIcon(groupIcon(false));
    btnLayerDuplicate
        = project::panelToolButton(this, "btnLayerDuplicate", project::PanelIcon::Duplicate);
    btnLayerDuplicate->hide(); // kept for the command, not shown

    auto* opacityRow = new QHBoxLayout();
    opacityRow->addWidget(lblOpacity);
    opacityRow->addWidget(edOpacity);
    opacityRow->addWidget(tbOpacity, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(btnLayerGroup);
    buttons->addWidget(btnLayerUngroup);
    buttons->addStretch(1);
    buttons->addWidget(btnLayerDuplicate);
    buttons->addWidget(btnLayerAdd);
    buttons->addWidget(btnLayerRemove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(3);
    layout->addLayout(opacityRow);
    layout->addWidget(pcBlend);
    layout->addWidget(ImageEnLayerMView1, 1);
    layout->addLayout(buttons);
    // This sets the icon and m_offersLock before translateTexts reads m_offersLock back.
    showLockState(false);
    translateTexts();
}

void LayersPanel::translateTexts() {
    lblOpacity->setText(Translate("Opacity"));
    edOpacity->setAccessibleName(Translate("Opacity"));
    tbOpacity->setAccessibleName(Translate("Opacity"));
    cmbOperation->setAccessibleName(Translate("Blend"));
    btnConvertBackgroundToLayer->setText(Translate("Unlock"));
    btnLayerAdd->setToolTip(Translate("Add Layer"));
    btnLayerAdd->setAccessibleName(Translate("Add Layer"));
    btnLayerRemove->setToolTip(Translate("Remove Layer"));
    btnLayerRemove->setAccessibleName(Translate("Remove Layer"));
    // The same English text serves as tooltip and accessible name for these three buttons.
    for (auto [button, text] : { std::pair { btnLayerGroup, "Group Layers" },
             { btnLayerUngroup, "Ungroup Layers" }, { btnLayerDuplicate, "Duplicate" } }) {
        button->setToolTip(Translate(text));
        button->setAccessibleName(Translate(text));
    }
    ImageEnLayerMView1->setAccessibleName(Translate("Layers"));
    lblNoLayers->setText(Translate("No Layers"));
    // The label is not in a layout, so it must be resized by hand to fit the new translation.
    lblNoLayers->adjustSize();
    // Inverting m_offersLock recovers the locked flag last shown, so only the hint's language
    // changes.
    showLockState(!m_offersLock);
}

void LayersPanel::showBlendCard(bool blend) {
    pcBlend->setCurrentIndex(blend ? 0 : 1);
}

// The button offers the opposite of the layer's state. For example, showLockState(true) stores
// m_offersLock = false and draws a shut padlock with the hint "Unlock".
void LayersPanel::showLockState(bool locked) {
    m_offersLock = !locked;
    const QString hint = Translate(locked ? "Unlock" : "Lock");
    btnLock->setIcon(padlockIcon(locked));
    btnLock->setToolTip(hint);
    btnLock->setAccessibleName(hint);
}

} // namespace vst::tools

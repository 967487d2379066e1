/*
 * Builds the fixed top toolbar: an expanding spacer, then a zoom text box and a drop-down button
 * of zoom presets. addToolButton inserts in front of the spacer, so added buttons collect at the
 * left while the zoom controls stay at the right. The owner supplies the preset actions later
 * through setZoomPresets and sets the tooltips through translate.
 */
#include "app/ui/TopPanel.h"

#include "app/Translation.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace vst::app {

TopPanel::TopPanel(QWidget* parent)
    : QToolBar(parent) {
    setObjectName("PanelTop");
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setIconSize({ 20, 20 });
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_spacer = addWidget(spacer);

    m_zoom = new QLineEdit(this);
    m_zoom->setObjectName("EdZoom");
    m_zoom->setAlignment(Qt::AlignCenter);
    // The width fits "00000%" in the box's font, plus 16 pixels of margin.
    m_zoom->setFixedWidth(m_zoom->fontMetrics().horizontalAdvance("00000%") + 16);
    addWidget(m_zoom);
    m_presets = new QToolButton(this);
    m_presets->setObjectName("btnZoomPresets");
    m_presets->setPopupMode(QToolButton::InstantPopup);
    m_presets->setArrowType(Qt::DownArrow);
    m_presets->setStyleSheet("QToolButton::menu-indicator { image: none; }");
    m_presets->setAutoRaise(true);
    m_presets->setMenu(new QMenu(m_presets));
    addWidget(m_presets);
}

void TopPanel::setZoomPresets(const QList<QAction*>& presets) {
    // Clearing first makes a repeated call replace the presets rather than append to them.
    m_presets->menu()->clear();
    m_presets->menu()->addActions(presets);
}

void TopPanel::addToolButton(QWidget* button) {
    insertWidget(m_spacer, button);
}

void TopPanel::translate() {
    m_zoom->setToolTip(Translate("Zoom"));
    m_presets->setToolTip(Translate("Zoom"));
}

} // namespace vst::app

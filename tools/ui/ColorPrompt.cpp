/*
 * Sends every colour request either to an installed replacement function or to a modal colour
 * selector over the samples' colours folder. promptColor runs the dialog and turns its Tag into a
 * colour or none; promptColorBelow works out a screen point under a button and passes it on.
 */
#include "tools/ui/ColorPrompt.h"

#include "app/SamplesFolder.h"
#include "tools/ui/ColorSelector.h"

#include <QWidget>

namespace vst::tools {

namespace {

// A function-local static, so a replacement installed before the first prompt is kept for the
// whole run.
ColorPrompter& replacement() {
    static ColorPrompter prompter;
    return prompter;
}

} // namespace

void setColorPrompter(ColorPrompter prompter) {
    replacement() = std::move(prompter);
}

std::optional<QColor> promptColor(QWidget* parent, const QColor& current, QPoint position) {
    if (replacement()) return replacement()(current);
    TfrmColorSelector dialog(app::samplesPaths().colors, parent);
    dialog.setColor(current);
    if (!position.isNull()) {
        dialog.adjustSize();
        // adjustSize first so width() is the laid-out width; e.g. x = 500 with a 300-wide dialog
        // puts its left edge at 200.
        dialog.move(position.x() - dialog.width(), position.y());
    }
    dialog.exec();
    if (dialog.Tag != 1) return std::nullopt;
    return dialog.color();
}

std::optional<QColor> promptColorBelow(QWidget* button, const QColor& current) {
    if (!button) return promptColor(nullptr, current);
    const QPoint bottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    return promptColor(button->window(), current, QPoint(bottomRight.x() - 2, bottomRight.y() + 2));
}

} // namespace vst::tools

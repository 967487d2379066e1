/*
 * Stores and restores the browser's window layout through a table that pairs each settings key
 * with a member pointer, so reading and writing walk the same list. A value that is missing or not
 * a number stays an empty optional, and writing skips empty fields. The file also holds pure size
 * helpers: a test that a saved window's title strip is still on some screen, and the thumbnail and
 * open-marker sizes derived from panel heights.
 */
#include "dialogs/CullAndOpenLayout.h"

#include <QSettings>
#include <algorithm>

namespace vst::dialogs {

namespace {

// The member pointer lets one loop read or write any field by name, with no per-field code.
struct LayoutValue {
    const char* name;
    std::optional<int> CullAndOpenLayout::*field;
};

constexpr LayoutValue kValues[] = {
    { "OpenDialog_LeftWidth", &CullAndOpenLayout::leftWidth },
    { "OpenDialog_X", &CullAndOpenLayout::x },
    { "OpenDialog_Y", &CullAndOpenLayout::y },
    { "OpenDialog_Width", &CullAndOpenLayout::width },
    { "OpenDialog_Height", &CullAndOpenLayout::height },
    { "OpenDialog_GridHeight", &CullAndOpenLayout::gridHeight },
    { "OpenDialog_Maximized", &CullAndOpenLayout::maximized },
    { "OpenDialog_Sorting", &CullAndOpenLayout::sorting },
};

} // namespace

CullAndOpenLayout readCullAndOpenLayout(QSettings& store) {
    CullAndOpenLayout layout;
    for (const LayoutValue& v : kValues) {
        if (!store.contains(v.name)) continue;
        bool ok = false;
        // Reading through toString().toInt accepts the value whether the store holds it as text or
        // as a number. Text such as "abc" leaves the field empty.
        const int n = store.value(v.name).toString().toInt(&ok);
        if (ok) layout.*v.field = n; // a damaged value keeps the designed layout
    }
    return layout;
}

void writeCullAndOpenLayout(QSettings& store, const CullAndOpenLayout& layout) {
    // Fields that are not set are not written, so a value stored earlier under that key stays in
    // the store.
    for (const LayoutValue& v : kValues)
        if (const std::optional<int>& value = layout.*v.field) store.setValue(v.name, *value);
    store.sync();
}

// Only the top 40 px of the window count, and at least 100×20 of them must lie on a single screen.
// For example, a 2000-wide window at x = -1900 on a screen from 0 to 1920 shows 100 px and passes.
bool reachableOnScreens(const QRect& window, const QList<QRect>& screens) {
    const QRect titleBar(window.left(), window.top(), window.width(), 40);
    for (const QRect& screen : screens) {
        const QRect visible = screen.intersected(titleBar);
        if (visible.width() >= 100 && visible.height() >= 20) return true;
    }
    return false;
}

// This subtracts int(h/3.5). For a 140 px panel that is 140 - 40 = 100. Tiny or negative heights
// give 1.
int thumbnailSideForPanel(int panelHeight) {
    return std::max(1, panelHeight - int(panelHeight / 3.5));
}

// This is a tenth of the strip: 300 gives 30. Any strip below 200 gets the 20 px minimum.
int openMarkerSize(int stripHeight) {
    return std::max(20, stripHeight / 10);
}

} // namespace vst::dialogs

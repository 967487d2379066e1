// The browser's remembered window layout: the "OpenDialog_..." values of the settings store.
#pragma once

#include <QList>
#include <QRect>
#include <optional>

class QSettings;

namespace vst::dialogs {

/// Each value is restored only when it was stored (and is a number).
struct CullAndOpenLayout {
    std::optional<int> leftWidth; ///< "OpenDialog_LeftWidth": the folder panel
    std::optional<int> x, y, width, height; ///< "OpenDialog_X" ... "OpenDialog_Height"
    std::optional<int> gridHeight; ///< "OpenDialog_GridHeight": the thumbnail panel
    std::optional<int> maximized; ///< "OpenDialog_Maximized": 1 or 0
    std::optional<int> sorting; ///< "OpenDialog_Sorting": 0 to 5
};

/// Reads the values present in `store`; others stay empty.
CullAndOpenLayout readCullAndOpenLayout(QSettings& store);
/// Writes every value that is set; errors are ignored (the layout is a convenience).
void writeCullAndOpenLayout(QSettings& store, const CullAndOpenLayout& layout);

/// True when enough of `window` lies on one of `screens` to grab its title bar. A layout saved
/// on a monitor that is gone since would otherwise open the dialog out of sight.
bool reachableOnScreens(const QRect& window, const QList<QRect>& screens);

/// Thumbnail height (and width) for a thumbnail panel `panelHeight` high.
int thumbnailSideForPanel(int panelHeight);
/// Side of the red corner triangle of open files in a strip `stripHeight` high.
int openMarkerSize(int stripHeight);

} // namespace vst::dialogs

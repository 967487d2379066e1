/*
 * Works out the project file names for an editor tab and turns its variant views into project
 * variants for saving. The views are taken in tab order, so the first view, the main variant, is
 * written first.
 */
#include "project/ui/SaveProject.h"

#include "document/Document.h"
#include "project/ProjectFile.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/TabContent.h"
#include "project/ui/VariantView.h"

#include <QFileInfo>

namespace vst::project {

// Only the first view's file counts, and only when it has the project extension. An image file
// gives an empty name, so Save has to ask.
QString projectFileOf(const TCloseTabSheet& tab) {
    const auto views = tab.views();
    if (views.empty()) return {};
    const QString name = views.front()->TheFileName;
    return isProjectFileName(name) ? name : QString();
}

QString proposedProjectName(const TCloseTabSheet& tab) {
    const auto views = tab.views();
    if (views.empty()) return {};
    const QString name = views.front()->fileNameOrProposed();
    if (name.isEmpty()) return {};
    const QFileInfo info(name);
    // Keeps the folder and replaces only the last extension; for example, "/a/photo.v2.jpg"
    // becomes "/a/photo.v2.vstl".
    return info.path() + "/" + info.completeBaseName() + ".vstl";
}

std::vector<Variant> tabVariants(const TCloseTabSheet& tab, const QString& fileName) {
    std::vector<Variant> variants;
    for (const VariantView* view : tab.views()) {
        Variant v;
        // Each variant takes the document's layers, name, description and resolution, cut to whole
        // numbers.
        v.layers = view->document().layers();
        v.VersionName = view->VersionName;
        v.Description = view->document().description;
        v.TheFileName = fileName;
        v.DpiX = int(view->document().dpiX);
        v.DpiY = int(view->document().dpiY);
        variants.push_back(std::move(v));
    }
    return variants;
}

void saveTabAsProject(TCloseTabSheet& tab, const QString& path) {
    std::vector<Variant> variants = tabVariants(tab, path);
    // The views are changed only after saveProject returns, so if it throws, the file names and
    // the Modified flags stay as they were.
    saveProject(path.toStdString(), variants);
    for (VariantView* view : tab.views()) {
        view->TheFileName = path;
        view->document().setModified(false);
    }
}

} // namespace vst::project

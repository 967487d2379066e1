#include "project/ui/SaveProject.h"

#include "document/Document.h"
#include "project/ProjectFile.h"
#include "project/TargetNames.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/TabContent.h"
#include "project/ui/VariantView.h"

#include <QFileInfo>

namespace vst::project {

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
    const int page = isProjectFileName(name) ? 0 : tab.fPageIndex;
    return info.path() + "/" + pageName(info.completeBaseName(), page) + ".vstl";
}

std::vector<Variant> tabVariants(const TCloseTabSheet& tab, const QString& fileName) {
    std::vector<Variant> variants;
    for (const VariantView* view : tab.views()) {
        variants.push_back(view->variant());
        variants.back().TheFileName = fileName;
    }
    return variants;
}

void saveTabAsProject(TCloseTabSheet& tab, const QString& path) {
    std::vector<Variant*> models;
    for (VariantView* view : tab.views())
        models.push_back(&view->variant());
    saveProject(path.toStdString(), models); // names `path` as every variant's file
    for (VariantView* view : tab.views())
        view->document().setModified(false);
}

} // namespace vst::project

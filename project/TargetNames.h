// Names of the files Save As, Save All and the exports write into the chosen folder.
#pragma once

#include <QString>
#include <functional>

namespace vst::project {

/// `folder` + `name` (without its extension) + ".vstl". The name is made safe for a file name.
QString projectTarget(const QString& folder, const QString& name);

/// The file name of `path` without folder and extension ("/x/b.jpg" gives "b").
QString baseNameOf(const QString& path);

/// The name of page `pageIndex` (0-based) of a file named `baseName`: the name itself for the
/// first page, else "three (page 2)", so the pages' tabs and proposed projects differ.
QString pageName(const QString& baseName, int pageIndex);

/// While `target` exists, its extension is cut and " New" + the extension appended, so an
/// existing "a.vstl" gives "a New.vstl", then "a New New.vstl".
QString keepBothTarget(const QString& target);

/// The question asked about an existing target: Yes, No, or one of the answers that hold for
/// the rest of a batch.
enum class OverwriteAnswer { Yes, No, YesToAll, NoToAll };

/// Decides about existing targets during one command, remembering Yes to All and No to All.
class OverwriteDecision {
public:
    explicit OverwriteDecision(std::function<OverwriteAnswer(const QString& target)> ask)
        : m_ask(std::move(ask)) { }
    /// True when `target` may be written: it doesn't exist, or the answer (given now or for
    /// all earlier) is Yes.
    bool mayWrite(const QString& target);

private:
    std::function<OverwriteAnswer(const QString&)> m_ask;
    bool m_yesToAll = false;
    bool m_noToAll = false;
};

} // namespace vst::project

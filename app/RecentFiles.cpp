/*
 * Keeps recent paths newest first, without case-insensitive duplicates and at most kMaxEntries
 * long, loaded from and saved to newline-separated UTF-8 text.
 */
#include "app/RecentFiles.h"

#include "imaging/Error.h"

#include <QFile>
#include <QSaveFile>

namespace vst::app {

void RecentFiles::load(const QString& path) {
    m_items.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString item = line.trimmed();
        // The first spelling of a path met in the file wins, and lines past kMaxEntries are
        // ignored, so a longer file is cut from the end.
        if (!item.isEmpty() && indexOf(item) < 0 && m_items.size() < kMaxEntries)
            m_items.append(item);
    }
}

void RecentFiles::save(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw ie::Error("Unable to write " + path.toStdString());
    file.write(m_items.join('\n').toUtf8());
    // QSaveFile replaces the target only at commit(), so a failed write leaves the previous file
    // whole.
    if (!file.commit()) throw ie::Error("Unable to write " + path.toStdString());
}

int RecentFiles::indexOf(const QString& file) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].compare(file, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void RecentFiles::add(const QString& file) {
    if (file.isEmpty()) return;
    for (int i = indexOf(file); i >= 0; i = indexOf(file))
        m_items.removeAt(i);
    m_items.prepend(file);
    while (m_items.size() > kMaxEntries)
        m_items.removeLast();
}

} // namespace vst::app

// The recent-files list kept in recent.txt (one path per line, UTF-8, newest first).
#pragma once

#include <QString>
#include <QStringList>

namespace vst::app {

/// The paths opened lately, newest first, without duplicates. Paths are compared ignoring
/// letter case, so one file reached under two spellings takes one entry.
class RecentFiles {
public:
    /// Most entries kept.
    static constexpr int kMaxEntries = 15;

    /// Reads `path` when it exists; a missing or unreadable file leaves the list empty.
    void load(const QString& path);
    /// Writes the list to `path` atomically (UTF-8, replacing the file). Throws ie::Error.
    void save(const QString& path) const;
    /// Puts `file` first (moving it when already listed, in any letter case), dropping the
    /// oldest entries beyond kMaxEntries.
    void add(const QString& file);
    /// The index of `file` ignoring letter case, -1 when not listed.
    int indexOf(const QString& file) const;
    const QStringList& items() const { return m_items; }
    void clear() { m_items.clear(); }

private:
    QStringList m_items;
};

} // namespace vst::app

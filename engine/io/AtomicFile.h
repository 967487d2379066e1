// Atomic replacement of a file: write a temporary file beside it, then rename it over the target.
#pragma once

#include "io/ByteSink.h"

#include <functional>
#include <string>

namespace ie::io {

/// A temporary path in the target's folder that keeps the target's extension (encoders that
/// choose their format by extension still work). Removed by the destructor unless committed.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::string& tempPath() const { return m_temp; }
    /// `message` with the temporary path replaced by the target's: users know only the target.
    std::string targetNamed(std::string message) const;
    /// Flushes the temporary file to disk and renames it over the target. Throws ie::Error.
    void commit();

private:
    std::string m_target;
    std::string m_temp;
    bool m_committed = false;
};

/// Writes the file at `path` atomically: `write` fills a sink on a temporary file, which then
/// replaces the target. Error messages name the target. Throws ie::Error.
void writeFileAtomically(const std::string& path, const std::function<void(ByteSink&)>& write);

} // namespace ie::io

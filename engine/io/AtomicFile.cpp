/*
 * Replaces a file atomically. The constructor derives a unique hidden temporary name beside the
 * target, and the caller writes there. commit syncs that file and renames it over the target, and
 * the destructor deletes it when commit did not finish; writeFileAtomically runs these steps in
 * order.
 */
#include "io/AtomicFile.h"

#include "imaging/Error.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace ie::io {

namespace fs = std::filesystem;

namespace {

// Longest file name the file systems we write to accept, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

// Cuts `s` to at most `bytes` without splitting a UTF-8 sequence.
std::string utf8Prefix(const std::string& s, std::size_t bytes) {
    if (s.size() <= bytes) return s;
    // Steps back over UTF-8 continuation bytes (10xxxxxx), so the cut falls at the start of a
    // character.
    while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80)
        --bytes;
    return s.substr(0, bytes);
}

} // namespace

AtomicFile::AtomicFile(const std::string& target)
    : m_target(target) {
    // Shared by every instance; together with the process id it keeps temporary names distinct
    // within and between processes.
    static std::atomic<unsigned> counter { 0 };
    const fs::path t(target);
    const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const std::string tail = ".tmp" + unique + t.extension().string();
    // A target whose name just fits must still get a temporary name that fits.
    const std::size_t room = kMaxNameBytes > tail.size() + 1 ? kMaxNameBytes - tail.size() - 1 : 0;
    const std::string name = "." + utf8Prefix(t.stem().string(), room) + tail;
    m_temp = (t.parent_path() / name).string();
}

std::string AtomicFile::targetNamed(std::string message) const {
    // Searching resumes past the inserted target name.
    for (std::size_t at = message.find(m_temp); at != std::string::npos;
         at = message.find(m_temp, at + m_target.size()))
        message.replace(at, m_temp.size(), m_target);
    return message;
}

AtomicFile::~AtomicFile() {
    if (!m_committed) ::unlink(m_temp.c_str());
}

void AtomicFile::commit() {
    const int fd = ::open(m_temp.c_str(), O_RDONLY);
    if (fd < 0) throw Error("Cannot create file \"" + m_target + "\". " + std::strerror(errno));
    // The data reaches the disk before the rename makes it visible under the target's name.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) throw Error("Cannot write file \"" + m_target + "\". " + std::strerror(errno));
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        throw Error("Cannot create file \"" + m_target + "\". " + std::strerror(errno));
    m_committed = true;
}

void writeFileAtomically(const std::string& path, const std::function<void(ByteSink&)>& write) {
    AtomicFile file(path);
    try {
        // The sink lives in this block, so its file is closed before commit reopens and renames
        // it. A throw skips commit, and the destructor then removes the temporary file.
        FileSink sink(file.tempPath());
        write(sink);
        sink.flush();
    } catch (const std::exception& e) {
        throw Error(file.targetNamed(e.what()));
    }
    file.commit();
}

} // namespace ie::io

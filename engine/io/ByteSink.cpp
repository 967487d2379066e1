/*
 * Implements the file and memory sinks. FileSink gathers small writes in a 1 MiB buffer whose
 * first byte belongs at file offset m_pos, and it writes that buffer with positioned writes on
 * flush. On Linux it also asks the system to start writing back after each further 32 MiB. patch,
 * readBack and truncateHere flush first when they touch bytes already in the file, while
 * MemorySink simply appends to a vector.
 */
#include "io/ByteSink.h"

#include "imaging/Error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ie {

namespace {
constexpr std::size_t kBufferBytes = 1 << 20;
constexpr std::int64_t kWriteBackBytes = 32 << 20;

// 0 when every byte was written, else the system's error number.
int writeAll(int fd, const std::uint8_t* data, std::size_t n, std::int64_t offset) {
    // Writes at explicit offsets, so the descriptor's own position is never used. Interrupted
    // calls are retried, and a call that writes nothing is reported as ENOSPC.
    while (n > 0) {
        const ssize_t done = ::pwrite(fd, data, n, offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return done < 0 ? errno : ENOSPC;
        data += done;
        offset += done;
        n -= std::size_t(done);
    }
    return 0;
}
} // namespace

FileSink::FileSink(const std::string& path, std::int64_t offset)
    : m_path(path)
    , m_pos(offset > 0 ? offset : 0)
    , m_writtenBack(m_pos) {
    // A positive offset keeps the existing bytes, while 0 or a negative offset truncates and
    // starts at 0.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (offset > 0 ? 0 : O_TRUNC);
    m_fd = ::open(path.c_str(), flags, 0666);
    if (m_fd < 0) throw Error("Cannot create file \"" + path + "\". " + std::strerror(errno));
    m_buffer.reserve(kBufferBytes);
}

FileSink::~FileSink() {
    ::close(m_fd);
}

void FileSink::failWrite(int err) const {
    throw Error("Cannot write file \"" + m_path + "\". " + std::strerror(err));
}

void FileSink::flush() {
    // After the buffer is written, m_pos moves past it, so position() is unchanged.
    if (int err = writeAll(m_fd, m_buffer.data(), m_buffer.size(), m_pos)) failWrite(err);
    m_pos += std::int64_t(m_buffer.size());
    m_buffer.clear();
    startWriteBack();
}

void FileSink::startWriteBack() {
#ifdef __linux__
    // The disk takes what is written while the rest is still being made, so the final sync of a
    // large file (an atomic save's) has little left to wait for. A hint: failures are harmless.
    if (m_pos - m_writtenBack < kWriteBackBytes) return;
    ::sync_file_range(m_fd, m_writtenBack, m_pos - m_writtenBack, SYNC_FILE_RANGE_WRITE);
    m_writtenBack = m_pos;
#endif
}

void FileSink::write(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // With 1,000,000 bytes buffered, a further 100,000 exceed 1,048,576 and flush first. Blocks of
    // 1 MiB or more then bypass the buffer.
    if (m_buffer.size() + n > kBufferBytes) {
        flush();
        if (n >= kBufferBytes) { // big blocks go straight to the file
            if (int err = writeAll(m_fd, p, n, m_pos)) failWrite(err);
            m_pos += std::int64_t(n);
            startWriteBack();
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), p, p + n);
}

void FileSink::patch(std::int64_t offset, const void* data, std::size_t n) {
    // Bytes at or past m_pos are still in the buffer and are changed there.
    if (offset >= m_pos) {
        std::memcpy(m_buffer.data() + (offset - m_pos), data, n);
        return;
    }
    // A patch that starts in the file may reach into the buffer, so flushing first puts all its
    // bytes in the file for one positioned write.
    flush();
    if (int err = writeAll(m_fd, static_cast<const std::uint8_t*>(data), n, offset)) failWrite(err);
}

void FileSink::readBack(std::int64_t offset, void* dst, std::size_t n) {
    if (offset < 0 || offset + std::int64_t(n) > position())
        throw Error("Cannot read back \"" + m_path + "\": the bytes were not written");
    // The flush lets pread see bytes that were still buffered; a read that returns nothing counts
    // as EIO.
    flush();
    auto* out = static_cast<std::uint8_t*>(dst);
    while (n > 0) {
        const ssize_t got = ::pread(m_fd, out, n, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) failWrite(got < 0 ? errno : EIO);
        out += got;
        offset += got;
        n -= std::size_t(got);
    }
}

void FileSink::truncateHere() {
    // After the flush, m_pos equals position().
    flush();
    if (::ftruncate(m_fd, m_pos) != 0) failWrite(errno);
}

void MemorySink::write(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

void MemorySink::readBack(std::int64_t offset, void* dst, std::size_t n) {
    if (offset < 0 || std::uint64_t(offset) + n > m_bytes.size())
        throw Error("Cannot read back \"" + m_name + "\": the bytes were not written");
    if (n) std::memcpy(dst, m_bytes.data() + offset, n);
}

void MemorySink::patch(std::int64_t offset, const void* data, std::size_t n) {
    std::memcpy(m_bytes.data() + offset, data, n);
}

} // namespace ie

// Where encoders and the project writer put their bytes: a file or a buffer in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ie {

/// Where written bytes go. Writes are appended; patch() rewrites bytes already written. Whoever
/// owns the sink flushes it when the writer is done.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(const void* data, std::size_t n) = 0;
    void write(std::span<const std::uint8_t> bytes) { write(bytes.data(), bytes.size()); }
    /// Rewrites `n` bytes at `offset`, all of which were written before.
    virtual void patch(std::int64_t offset, const void* data, std::size_t n) = 0;
    virtual std::int64_t position() const = 0;
    /// Copies `n` bytes written earlier at `offset` into `dst` (formats that link structures
    /// written before, as multi-page TIFF does); throws ie::Error when they are not all there.
    virtual void readBack(std::int64_t offset, void* dst, std::size_t n) = 0;
    /// Pushes buffered bytes out; throws ie::Error when the system refuses them.
    virtual void flush() { }
    /// Named in error messages; its extension tells variants of a format apart (".cur", ".psb").
    virtual std::string name() const = 0;
};

/// A file opened for writing at a given offset: 0 creates it anew (truncating), a positive offset
/// keeps the bytes before it and writes from there. Buffered; errors throw ie::Error naming it.
class FileSink : public ByteSink {
public:
    explicit FileSink(const std::string& path, std::int64_t offset = 0);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    using ByteSink::write;
    void write(const void* data, std::size_t n) override;
    void patch(std::int64_t offset, const void* data, std::size_t n) override;
    std::int64_t position() const override { return m_pos + std::int64_t(m_buffer.size()); }
    void readBack(std::int64_t offset, void* dst, std::size_t n) override;
    void flush() override;
    std::string name() const override { return m_path; }
    /// Cuts the file at the current position (drops what an older, longer file held there).
    void truncateHere();

private:
    [[noreturn]] void failWrite(int err) const;
    void startWriteBack();

    std::string m_path;
    int m_fd = -1;
    std::int64_t m_pos = 0; // file offset of m_buffer[0]
    std::int64_t m_writtenBack = 0; // bytes before this are on their way to the disk
    std::vector<std::uint8_t> m_buffer;
};

/// Bytes kept in memory.
class MemorySink : public ByteSink {
public:
    /// `name` stands for the file the bytes are meant as ("thumbnail.jpg").
    explicit MemorySink(std::string name = "buffer")
        : m_name(std::move(name)) { }

    using ByteSink::write;
    void write(const void* data, std::size_t n) override;
    void patch(std::int64_t offset, const void* data, std::size_t n) override;
    std::int64_t position() const override { return std::int64_t(m_bytes.size()); }
    void readBack(std::int64_t offset, void* dst, std::size_t n) override;
    std::string name() const override { return m_name; }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::string m_name;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace ie

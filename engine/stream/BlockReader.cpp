#include "stream/BlockReader.h"

#include "imaging/Error.h"

#include <algorithm>
#include <cstring>
#include <isa-l/igzip_lib.h>
#include <limits>
#include <memory>
#include <vector>

namespace ie {

namespace {

[[noreturn]] void damaged(const ByteSource& source, const char* problem) {
    throw Error("The project file \"" + source.name() + "\" is damaged: " + problem);
}

class StoredBlock : public BlockReader {
public:
    StoredBlock(const ByteSource& source, std::int64_t offset, std::int64_t length)
        : m_source(source)
        , m_pos(offset)
        , m_end(offset + length) { }

    void read(void* dst, std::size_t n) override {
        if (std::int64_t(n) > m_end - m_pos) damaged(m_source, "the pixel data ends too early");
        m_source.readAt(m_pos, dst, n);
        m_pos += std::int64_t(n);
    }
    void skip(std::size_t n) override {
        if (std::int64_t(n) > m_end - m_pos) damaged(m_source, "the pixel data ends too early");
        m_pos += std::int64_t(n);
    }
    std::int64_t maxBytes() const override { return m_end - m_pos; }

private:
    const ByteSource& m_source;
    std::int64_t m_pos;
    std::int64_t m_end;
};

// Deflate can't expand data more than about 1032 times; a bitmap claiming more than this from a
// block of a given size is refused before any allocation.
constexpr std::int64_t kMaxInflateRatio = 1100;
constexpr std::size_t kInputChunk = 256 << 10;

class ZlibBlock : public BlockReader {
public:
    ZlibBlock(const ByteSource& source, std::int64_t offset, std::int64_t length)
        : m_source(source)
        , m_pos(offset)
        , m_end(offset + length)
        , m_z(std::make_unique<inflate_state>()) {
        isal_inflate_init(m_z.get());
        m_z->crc_flag = ISAL_ZLIB; // checks the header and the Adler-32 at the end
        if (const std::uint8_t* mem = source.memory()) {
            // In memory: inflate straight from the source, no input copies.
            m_direct = mem + offset;
        } else {
            m_input.resize(std::size_t(std::min<std::int64_t>(length, kInputChunk)));
        }
        m_maxBytes = length > std::numeric_limits<std::int64_t>::max() / kMaxInflateRatio
            ? std::numeric_limits<std::int64_t>::max()
            : length * kMaxInflateRatio + 4096;
    }

    void read(void* dst, std::size_t n) override {
        auto* out = static_cast<std::uint8_t*>(dst);
        while (n > 0) {
            const auto step = static_cast<std::uint32_t>(std::min<std::size_t>(n, 1u << 30));
            if (inflateInto(out, step) != step) damaged(m_source, "the pixel data ends too early");
            out += step;
            n -= step;
        }
    }

    void finish() override {
        // Reaching the end checks the stream's Adler-32. Trailing output beyond a small
        // allowance is not inflated only to be dropped.
        std::uint8_t scratch[4096];
        for (int i = 0; i < 256 && !ended(); ++i)
            if (inflateInto(scratch, sizeof scratch) == 0 && !ended())
                damaged(m_source, "the pixel data ends too early");
    }

    std::int64_t maxBytes() const override { return m_maxBytes; }

private:
    bool ended() const { return m_z->block_state == ISAL_BLOCK_FINISH; }

    // Inflates up to n bytes; returns how many came (fewer only at the end of the stream).
    std::size_t inflateInto(std::uint8_t* out, std::uint32_t n) {
        m_z->next_out = out;
        m_z->avail_out = n;
        while (m_z->avail_out > 0 && !ended()) {
            if (m_z->avail_in == 0) refill(); // none left: the inflater may still hold output
            const std::uint32_t before = m_z->avail_in + m_z->avail_out;
            const int rc = isal_inflate(m_z.get());
            if (rc < 0 || rc == ISAL_NEED_DICT) damaged(m_source, "the pixel data is corrupt");
            if (ended() || m_z->avail_in + m_z->avail_out != before) continue;
            if (m_z->avail_in == 0) break; // the block ends before the stream
            damaged(m_source, "the pixel data is corrupt"); // never loop without progress
        }
        return n - m_z->avail_out;
    }

    void refill() {
        const std::int64_t left = m_end - m_pos;
        if (left <= 0) return;
        if (m_direct) {
            const auto n = static_cast<std::uint32_t>(std::min<std::int64_t>(left, 1 << 30));
            m_z->next_in = const_cast<std::uint8_t*>(m_direct);
            m_z->avail_in = n;
            m_direct += n;
            m_pos += n;
            return;
        }
        const auto n = std::size_t(std::min<std::int64_t>(left, std::int64_t(m_input.size())));
        m_source.readAt(m_pos, m_input.data(), n);
        m_z->next_in = m_input.data();
        m_z->avail_in = static_cast<std::uint32_t>(n);
        m_pos += std::int64_t(n);
    }

    const ByteSource& m_source;
    std::int64_t m_pos;
    std::int64_t m_end;
    std::int64_t m_maxBytes = 0;
    std::unique_ptr<inflate_state> m_z; // large: kept off the stack
    const std::uint8_t* m_direct = nullptr;
    std::vector<std::uint8_t> m_input;
};

} // namespace

void BlockReader::skip(std::size_t n) {
    std::uint8_t scratch[4096];
    while (n > 0) {
        const std::size_t step = std::min(n, sizeof scratch);
        read(scratch, step);
        n -= step;
    }
}

std::unique_ptr<BlockReader> BlockReader::open(
    const ByteSource& source, std::int64_t offset, std::int64_t length, bool compressed) {
    if (offset < 0 || length < 0 || offset + length > source.size())
        damaged(source, "a block of pixel data passes the end of the file");
    if (compressed) return std::make_unique<ZlibBlock>(source, offset, length);
    return std::make_unique<StoredBlock>(source, offset, length);
}

} // namespace ie

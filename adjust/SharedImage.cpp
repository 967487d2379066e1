/*
 * Keeps an image in an anonymous shared memory file that the editor creates and sizes and a helper
 * process attaches to through an inherited descriptor. The editor calls layout for each image,
 * which resizes the file only when needed, remaps it and writes a header at its start. The helper
 * calls refresh, which remaps to the file's current size and checks that the header describes
 * pixels and alpha inside the mapping. Rows are stored bottom-up, and row and alphaRow turn a
 * top-based y into an address. Moves hand over the descriptor, mapping and ownership; only the
 * creating side closes the descriptor.
 */
#include "adjust/SharedImage.h"

#include "adjust/plugin/vst_filter_plugin.h"
#include "imaging/Error.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vst::adjust {

namespace {

constexpr std::uint32_t kMagic = 0x56535449; // "VSTI"
// Rows start on 4-byte boundaries, the classic bitmap row length.
constexpr std::int64_t kRowAlign = 4;
// A block more than this many times larger than the image is given back to the system.
constexpr std::size_t kShrinkFactor = 4;

std::int64_t aligned(std::int64_t bytes) {
    // Rounds up to a multiple of 4: 15 bytes becomes 16, 16 stays 16.
    return (bytes + kRowAlign - 1) / kRowAlign * kRowAlign;
}

int bytesPerPixelOf(int type) {
    // Any type other than gray is counted as three bytes; refresh rejects types other than the two
    // known ones.
    return type == VST_IMAGE_GRAY8 ? 1 : 3;
}

[[noreturn]] void fail(const char* what) {
    // Reads errno, so it must be called right after the system call that failed.
    throw ie::Error(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

SharedImage::SharedImage(SharedImage&& other) noexcept {
    *this = std::move(other);
}

SharedImage& SharedImage::operator=(SharedImage&& other) noexcept {
    if (this != &other) {
        // The current block is freed first; the source is left with descriptor -1 and no mapping,
        // so its destructor does nothing.
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_owner = std::exchange(other.m_owner, false);
        m_base = std::exchange(other.m_base, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SharedImage::~SharedImage() {
    release();
}

void SharedImage::release() {
    if (m_base) munmap(m_base, m_size);
    // An attached side has m_owner false and leaves the inherited descriptor open.
    if (m_owner && m_fd >= 0) close(m_fd);
    m_base = nullptr;
    m_size = 0;
    m_fd = -1;
    m_owner = false;
}

void SharedImage::map(std::size_t size) {
    // The old mapping is dropped before mmap, so a failure leaves the object null with size 0
    // rather than holding a stale pointer.
    if (m_base) munmap(m_base, m_size);
    m_base = nullptr;
    m_size = 0;
    // Populated at once: one pass in the kernel costs less than a page fault per 4 KiB later.
    void* base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_fd, 0);
    if (base == MAP_FAILED) fail("Cannot map shared memory");
    m_base = static_cast<std::uint8_t*>(base);
    m_size = size;
}

SharedImage SharedImage::create() {
    SharedImage image;
    image.m_fd = memfd_create("vistrelune-plugin-image", MFD_CLOEXEC);
    if (image.m_fd < 0) fail("Cannot create shared memory");
    image.m_owner = true;
    // A 1 x 1 gray layout maps the block at once and gives it a valid header before the first real
    // image.
    image.layout(VST_IMAGE_GRAY8, 1, 1, false);
    return image;
}

SharedImage SharedImage::attach(int fd) {
    SharedImage image;
    // Nothing is mapped here; the first refresh maps the block.
    image.m_fd = fd;
    return image;
}

void SharedImage::layout(int type, int width, int height, bool withAlpha) {
    SharedImageHeader h {};
    h.magic = kMagic;
    h.type = type;
    h.width = width;
    h.height = height;
    // Worked example: 5 RGB pixels take 15 bytes, so the stride is 16.
    h.stride = aligned(std::int64_t(width) * bytesPerPixelOf(type));
    h.alphaStride = withAlpha ? aligned(width) : 0;
    h.pixelsOffset = aligned(sizeof(SharedImageHeader));
    // Alpha follows the last pixel row directly.
    h.alphaOffset = withAlpha ? h.pixelsOffset + h.stride * height : 0;
    const auto size = std::size_t(h.pixelsOffset + h.stride * height + h.alphaStride * height);
    // The block grows when it is too small and is recut when it is more than 4 times the need: a
    // 4000-byte block for 900 bytes shrinks, since 3600 < 4000. Otherwise it is reused as it is.
    if (size > m_size || size * kShrinkFactor < m_size) {
        if (ftruncate(m_fd, off_t(size)) != 0) fail("Cannot size shared memory");
        map(size);
    }
    // The header is written after any remap so that it lands in the current mapping.
    std::memcpy(m_base, &h, sizeof h);
}

void SharedImage::refresh() {
    struct stat st { };
    if (fstat(m_fd, &st) != 0) fail("Cannot open shared memory");
    if (std::size_t(st.st_size) < sizeof(SharedImageHeader))
        throw ie::Error("Shared memory holds no image");
    // The editor may have truncated the file since the last image, so the mapping follows the
    // file's size before the header is read.
    if (std::size_t(st.st_size) != m_size) map(std::size_t(st.st_size));
    const SharedImageHeader& h = header();
    const std::int64_t rowBytes = std::int64_t(h.width) * bytesPerPixelOf(h.type);
    const auto size = std::int64_t(m_size);
    const bool sane = h.magic == kMagic && (h.type == VST_IMAGE_RGB24 || h.type == VST_IMAGE_GRAY8)
        && h.width > 0 && h.height > 0 && h.stride >= rowBytes
        && h.pixelsOffset >= std::int64_t(sizeof h) && h.pixelsOffset + h.stride * h.height <= size
        && (h.alphaStride == 0
            || (h.alphaStride >= h.width && h.alphaOffset >= h.pixelsOffset + h.stride * h.height
                && h.alphaOffset + h.alphaStride * h.height <= size));
    if (!sane) throw ie::Error("Shared memory holds no image");
}

int SharedImage::bytesPerPixel() const {
    return bytesPerPixelOf(header().type);
}

std::uint8_t* SharedImage::row(int y) const {
    const SharedImageHeader& h = header();
    // Row 0 is the highest-addressed row: with height 3 it starts at pixelsOffset + 2 * stride.
    return m_base + h.pixelsOffset + std::int64_t(h.height - 1 - y) * h.stride;
}

std::uint8_t* SharedImage::alphaRow(int y) const {
    const SharedImageHeader& h = header();
    if (!h.alphaStride) return nullptr;
    return m_base + h.alphaOffset + std::int64_t(h.height - 1 - y) * h.alphaStride;
}

} // namespace vst::adjust

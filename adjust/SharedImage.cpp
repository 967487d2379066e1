#include "adjust/SharedImage.h"

#include "adjust/plugin/vst_filter_plugin.h"
#include "imaging/Error.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vst::adjust {

namespace {

constexpr std::uint32_t kMagic = 0x56535449; // "VSTI"
// Rows start on 4-byte boundaries, the classic bitmap row length.
constexpr std::int64_t kRowAlign = 4;

std::int64_t aligned(std::int64_t bytes) {
    return (bytes + kRowAlign - 1) / kRowAlign * kRowAlign;
}

int bytesPerPixelOf(int type) {
    return type == VST_IMAGE_GRAY8 ? 1 : 3;
}

QString freshName() {
    static QAtomicInt counter;
    return QString("/vistrelune-plugin-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void fail(const char* what, const QString& name) {
    throw ie::Error(std::string(what) + " " + name.toStdString() + ": " + std::strerror(errno));
}

} // namespace

SharedImage::SharedImage(SharedImage&& other) noexcept {
    *this = std::move(other);
}

SharedImage& SharedImage::operator=(SharedImage&& other) noexcept {
    if (this != &other) {
        release();
        m_name = std::move(other.m_name);
        m_base = std::exchange(other.m_base, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_owner = std::exchange(other.m_owner, false);
    }
    return *this;
}

SharedImage::~SharedImage() {
    release();
}

void SharedImage::release() {
    if (m_base) munmap(m_base, m_size);
    if (m_owner) shm_unlink(m_name.toLocal8Bit().constData());
    m_base = nullptr;
    m_owner = false;
}

SharedImage SharedImage::create(int type, int width, int height, bool withAlpha) {
    SharedImageHeader h {};
    h.magic = kMagic;
    h.type = type;
    h.width = width;
    h.height = height;
    h.stride = aligned(std::int64_t(width) * bytesPerPixelOf(type));
    h.alphaStride = withAlpha ? aligned(width) : 0;
    h.pixelsOffset = aligned(sizeof(SharedImageHeader));
    h.alphaOffset = withAlpha ? h.pixelsOffset + h.stride * height : 0;
    const std::int64_t size = h.pixelsOffset + h.stride * height + h.alphaStride * height;

    SharedImage image;
    image.m_name = freshName();
    const QByteArray name = image.m_name.toLocal8Bit();
    const int fd = shm_open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) fail("Cannot create shared memory", image.m_name);
    image.m_owner = true;
    const bool sized = ftruncate(fd, off_t(size)) == 0;
    // Populated at once: one pass in the kernel costs less than a page fault per 4 KiB later.
    void* base = sized
        ? mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0)
        : MAP_FAILED;
    close(fd);
    if (base == MAP_FAILED) fail("Cannot map shared memory", image.m_name);
    image.m_base = static_cast<std::uint8_t*>(base);
    image.m_size = std::size_t(size);
    std::memcpy(image.m_base, &h, sizeof h);
    return image;
}

SharedImage SharedImage::attach(const QString& name) {
    SharedImage image;
    image.m_name = name;
    const int fd = shm_open(name.toLocal8Bit().constData(), O_RDWR, 0);
    if (fd < 0) fail("Cannot open shared memory", name);
    struct stat st { };
    void* base = MAP_FAILED;
    if (fstat(fd, &st) == 0 && std::size_t(st.st_size) >= sizeof(SharedImageHeader))
        base = mmap(nullptr, std::size_t(st.st_size), PROT_READ | PROT_WRITE,
            MAP_SHARED | MAP_POPULATE, fd, 0);
    close(fd);
    if (base == MAP_FAILED) fail("Cannot map shared memory", name);
    image.m_base = static_cast<std::uint8_t*>(base);
    image.m_size = std::size_t(st.st_size);
    const SharedImageHeader& h = image.header();
    const std::int64_t rowBytes = std::int64_t(h.width) * bytesPerPixelOf(h.type);
    const bool sane = h.magic == kMagic && (h.type == VST_IMAGE_RGB24 || h.type == VST_IMAGE_GRAY8)
        && h.width > 0 && h.height > 0 && h.stride >= rowBytes
        && h.pixelsOffset >= std::int64_t(sizeof h)
        && h.pixelsOffset + h.stride * h.height <= std::int64_t(image.m_size)
        && (h.alphaStride == 0
            || (h.alphaStride >= h.width && h.alphaOffset >= h.pixelsOffset + h.stride * h.height
                && h.alphaOffset + h.alphaStride * h.height <= std::int64_t(image.m_size)));
    if (!sane) throw ie::Error("Shared memory " + name.toStdString() + " holds no image");
    return image;
}

int SharedImage::bytesPerPixel() const {
    return bytesPerPixelOf(header().type);
}

std::uint8_t* SharedImage::row(int y) const {
    const SharedImageHeader& h = header();
    return m_base + h.pixelsOffset + std::int64_t(h.height - 1 - y) * h.stride;
}

std::uint8_t* SharedImage::alphaRow(int y) const {
    const SharedImageHeader& h = header();
    if (!h.alphaStride) return nullptr;
    return m_base + h.alphaOffset + std::int64_t(h.height - 1 - y) * h.alphaStride;
}

} // namespace vst::adjust

// The pixels handed to a plug-in filter: one block of shared memory that the editor and the
// plug-in's helper process both map, so the pixels are written once each way and never piped.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace vst::adjust {

/// What the block holds, written at its start by the editor and checked by the helper.
struct SharedImageHeader {
    std::uint32_t magic;
    std::int32_t type; ///< VST_IMAGE_RGB24 or VST_IMAGE_GRAY8
    std::int32_t width;
    std::int32_t height;
    std::int64_t stride; ///< bytes from one row to the next in memory
    std::int64_t alphaStride; ///< 0 without alpha
    std::int64_t pixelsOffset;
    std::int64_t alphaOffset; ///< 0 without alpha
};

/// A mapped block of shared memory holding a header and an image laid out bottom-up: the first
/// byte of the pixels is scan line height-1 and the rows above follow at increasing addresses.
class SharedImage {
public:
    SharedImage() = default;
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
    SharedImage(SharedImage&& other) noexcept;
    SharedImage& operator=(SharedImage&& other) noexcept;
    /// Unmaps the block; the creator also removes its name.
    ~SharedImage();

    /// A new block under a fresh name for a `width` x `height` image of `type`. Throws
    /// ie::Error when the system gives no shared memory.
    static SharedImage create(int type, int width, int height, bool withAlpha);
    /// Maps the block another process created. Throws ie::Error when it is missing or its
    /// header does not describe an image that fits in it.
    static SharedImage attach(const QString& name);

    const QString& name() const { return m_name; }
    const SharedImageHeader& header() const {
        return *reinterpret_cast<SharedImageHeader*>(m_base);
    }
    int bytesPerPixel() const;
    /// Row y counted from the top, as the engine counts.
    std::uint8_t* row(int y) const;
    /// Alpha row y from the top; nullptr without alpha.
    std::uint8_t* alphaRow(int y) const;
    /// The stride seen from the top row: negative, since the rows are kept bottom-up.
    std::ptrdiff_t topDownStride() const { return -std::ptrdiff_t(header().stride); }

private:
    void release();

    QString m_name;
    std::uint8_t* m_base = nullptr;
    std::size_t m_size = 0;
    bool m_owner = false;
};

} // namespace vst::adjust

// The pixels handed to a plug-in filter: one block of shared memory that the editor and the
// plug-in's helper process both map, so the pixels are written once each way and never piped.
// The block is anonymous (a memory file descriptor the helper inherits): nothing is left behind
// in the file system whichever process dies, and it is kept from one filter to the next, so its
// pages are allocated and mapped once rather than for every run.
#pragma once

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
    /// Unmaps the block and closes the creator's descriptor.
    ~SharedImage();

    /// A new, empty block whose descriptor is closed on exec (a helper gets it explicitly).
    /// Throws ie::Error when the system gives no shared memory.
    static SharedImage create();
    /// The block behind descriptor `fd`, inherited from the editor. Call refresh() before
    /// each image.
    static SharedImage attach(int fd);

    /// Editor side: lays the block out for a `width` x `height` image of `type`, growing it when
    /// the image needs more room and shrinking it when it holds far more than needed.
    void layout(int type, int width, int height, bool withAlpha);
    /// Helper side: follows the editor's last resize and checks that the header describes an
    /// image that fits. Throws ie::Error when it does not.
    void refresh();

    int fd() const { return m_fd; }
    bool isNull() const { return m_base == nullptr; }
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
    void map(std::size_t size);
    void release();

    int m_fd = -1;
    bool m_owner = false;
    std::uint8_t* m_base = nullptr;
    std::size_t m_size = 0;
};

} // namespace vst::adjust

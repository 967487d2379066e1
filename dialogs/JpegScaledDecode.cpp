#include "dialogs/JpegScaledDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace vst::dialogs {

namespace {

struct ErrorJump {
    jpeg_error_mgr mgr; // first: the library sees only this part
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

/// Warnings are ignored, except a file that ends early: the library would pad it with grey.
void onMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jumpOnError(info);
}

/// A decompressor whose failures return to the guarded call that is running. The guarded calls
/// below hold only plain data, so jumping out of them skips no destructor.
struct Decoder {
    jpeg_decompress_struct info {};
    ErrorJump error {};

    Decoder() {
        info.err = jpeg_std_error(&error.mgr);
        error.mgr.error_exit = jumpOnError;
        error.mgr.emit_message = onMessage;
        jpeg_create_decompress(&info);
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

/// Reads the header and starts decoding at the scale for `minLongSide`.
bool start(Decoder& d, int minLongSide) {
    if (setjmp(d.error.jump)) return false;
    jpeg_read_header(&d.info, TRUE);
    if (d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK) return false;
    const unsigned longSide = std::max(d.info.image_width, d.info.image_height);
    unsigned eighths = 1;
    while (eighths < 8 && (longSide * eighths + 7) / 8 < unsigned(minLongSide))
        ++eighths;
    d.info.scale_num = eighths;
    d.info.scale_denom = 8;
    d.info.out_color_space = JCS_EXT_BGRX; // the byte order of Format_RGB32
    d.info.dct_method = JDCT_IFAST;
    d.info.do_fancy_upsampling = FALSE;
    d.info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&d.info);
    return true;
}

bool readRows(Decoder& d, uchar* bits, qsizetype bytesPerLine) {
    if (setjmp(d.error.jump)) return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = bits + qsizetype(d.info.output_scanline) * bytesPerLine;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

QImage decode(Decoder& d, int minLongSide) {
    if (!start(d, minLongSide)) return {};
    QImage image(int(d.info.output_width), int(d.info.output_height), QImage::Format_RGB32);
    if (image.isNull() || !readRows(d, image.bits(), image.bytesPerLine())) return {};
    return image;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

QImage decodeJpegScaled(const QString& path, int minLongSide) {
    const std::unique_ptr<std::FILE, FileCloser> file(
        std::fopen(path.toLocal8Bit().constData(), "rb"));
    if (!file) return {};
    Decoder d;
    jpeg_stdio_src(&d.info, file.get());
    return decode(d, minLongSide);
}

QImage decodeJpegScaled(std::span<const std::uint8_t> bytes, int minLongSide) {
    if (bytes.empty()) return {};
    Decoder d;
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    return decode(d, minLongSide);
}

} // namespace vst::dialogs

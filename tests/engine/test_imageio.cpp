/*
 * Checks that images are saved and loaded through the shared codec registry. A tiny in-memory
 * codec is added to the process-wide registry once and reused by every test here. The tests cover
 * extension matching in any letter case, save that keeps the old file when a write fails, error
 * messages that name the path, and a content signature that outranks the extension. They also
 * check that encoding to memory and reading from memory give the same result as going through a
 * file, and that a sink's own failure reason reaches the caller through every listed codec.
 */
#include "imaging/Error.h"
#include "io/CodecRegistry.h"
#include "io/ImageIO.h"
#include "support/TestImages.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace ie;
using namespace ie::io;

namespace {

// A minimal format: "FAKE" + width + height bytes + raw Gray8 rows. Writing fails on request so
// that the atomic save can be tested without depending on a real codec's failure modes.
class FakeCodec : public Codec {
public:
    std::string name() const override { return "Fake"; }
    std::vector<std::string> extensions() const override { return { ".fake" }; }
    // A head shorter than four bytes never matches, so empty or tiny inputs fall through to other
    // codecs.
    bool matches(std::span<const std::uint8_t> head) const override {
        return head.size() >= 4 && std::string(head.begin(), head.begin() + 4) == "FAKE";
    }
    // Reads the whole source, then takes the width and height from bytes 4 and 5, so each
    // dimension is between 0 and 255. A 4 x 3 image needs 6 + 12 = 18 bytes. Fewer than 6 bytes
    // gives "too short", and fewer than 6 + width * height gives "truncated".
    DecodedImage read(const ByteSource& source, const ReadOptions&) const override {
        std::vector<std::uint8_t> bytes(std::size_t(source.size()));
        source.readAt(0, bytes.data(), bytes.size());
        if (bytes.size() < 6) throw Error("too short");
        Bitmap b(bytes[4], bytes[5], PixelFormat::Gray8);
        if (bytes.size() < 6u + b.width() * b.height()) throw Error("truncated");
        // Gray8 has one byte per pixel, so row y starts at byte 6 + y * width and spans width
        // bytes.
        for (int y = 0; y < b.height(); ++y)
            std::copy_n(bytes.data() + 6 + y * b.width(), b.width(), b.mutableScanline(y));
        DecodedImage out;
        out.bitmap = b;
        return out;
    }
    // Always throws, which lets the tests check that the loader reports one page when the
    // page-count query fails.
    int pageCount(const ByteSource&) const override { throw Error("no page count"); }
    void write(
        ByteSink& sink, const Bitmap& b, const FormatParams& p, const Metadata&) const override {
        std::string bytes = "FAKE";
        // The width and height are stored as a single char each, so only sizes up to 255
        // round-trip through read.
        bytes += char(b.width());
        bytes += char(b.height());
        for (int y = 0; y < b.height(); ++y)
            bytes.append(reinterpret_cast<const char*>(b.scanline(y)), b.width());
        // With quality 13, the sink still receives three bytes before the exception. This copies a
        // codec that fails partway through writing, so a save that leaves the target untouched has
        // to discard partial output.
        if (p.jpegQuality == 13) // the failure switch
            bytes.resize(3);
        sink.write(bytes.data(), bytes.size());
        if (p.jpegQuality == 13) throw Error("disk full");
    }
};

void registerFake() {
    // The static flag makes the codec get added only once per process, even though every test
    // calls this and the registry is a singleton.
    static bool done = false;
    if (!done) CodecRegistry::instance().add(std::make_shared<FakeCodec>());
    done = true;
}

// A 4 x 3 image with values 0 to 11 (y * 4 + x). Every pixel differs, so a swapped row or column
// would fail samePixels.
Bitmap smallGrey() {
    Bitmap b(4, 3, PixelFormat::Gray8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            b.mutableScanline(y)[x] = std::uint8_t(y * 4 + x);
    return b;
}

} // namespace

TEST(ImageIO, SavesAndLoadsThroughTheRegistryByExtensionAnyCase) {
    registerFake();
    const std::string dir = vst::test::scratchDir("imageio-rt");
    // The upper-case ".FAKE" path must still reach the codec registered as ".fake".
    saveImage(dir + "/a.FAKE", smallGrey());
    const auto img = loadImage(dir + "/a.FAKE");
    EXPECT_TRUE(img.bitmap.samePixels(smallGrey()));
    EXPECT_EQ(img.formatName, "Fake");
    // A failing page-count query counts as one page.
    EXPECT_EQ(img.pageCount, 1);
    EXPECT_EQ(imagePageCount(dir + "/a.FAKE"), 1);
    // A missing file also reports one page rather than throwing.
    EXPECT_EQ(imagePageCount(dir + "/missing.fake"), 1);
    // No temporary files are left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(ImageIO, AFailedSaveKeepsThePreviousFile) {
    registerFake();
    const std::string dir = vst::test::scratchDir("imageio-atomic");
    const std::string path = dir + "/keep.fake";
    // The first save sets the contents that the failing save must leave untouched.
    saveImage(path, smallGrey());
    const std::string before = vst::test::readFile(path);
    FormatParams failing;
    failing.jpegQuality = 13;
    // FakeCodec writes three bytes and then throws. The file must still equal the earlier bytes,
    // and the directory must still hold one entry, so no partial temporary is left.
    EXPECT_THROW(saveImage(path, smallGrey(), failing), Error);
    EXPECT_EQ(vst::test::readFile(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(ImageIO, ErrorsNameTheFile) {
    registerFake();
    const std::string dir = vst::test::scratchDir("imageio-errors");
    // The header declares 5 x 5, which needs 25 pixel bytes, but only 2 follow, so read throws
    // "truncated".
    vst::test::writeFile(dir + "/t.fake", "FAKE\x05\x05xx");
    vst::test::writeFile(dir + "/u.unknownext", "whatever bytes");
    for (const std::string& path :
        { dir + "/t.fake", dir + "/missing.fake", dir + "/u.unknownext", dir }) {
        try {
            loadImage(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(saveImage(dir + "/x.unknownext", smallGrey()), Error);
    EXPECT_THROW(saveImage(dir + "/no/such/folder/x.fake", smallGrey()), Error);
    // Saving an empty Bitmap must fail even with a valid extension and folder.
    EXPECT_THROW(saveImage(dir + "/x.fake", Bitmap()), Error);
}

TEST(ImageIO, SignatureWinsOverAWrongExtension) {
    registerFake();
    const std::string dir = vst::test::scratchDir("imageio-sniff");
    saveImage(dir + "/real.fake", smallGrey());
    // After the rename the bytes still start with "FAKE". Loading must pick the Fake codec despite
    // the ".png" name, so the signature is checked before the extension.
    std::filesystem::rename(dir + "/real.fake", dir + "/misnamed.png");
    EXPECT_EQ(loadImage(dir + "/misnamed.png").formatName, "Fake");
}

// Bytes in memory are as good as a file: every format written to memory reads back from memory
// the same as its saved file does.
TEST(ImageIO, EveryFormatGoesThroughMemoryAsThroughAFile) {
    const std::string dir = vst::test::scratchDir("imageio-memory");
    const Bitmap image = vst::test::photoLike(40, 30);
    int formats = 0;
    for (const std::string& ext : CodecRegistry::instance().writableExtensions()) {
        // The fake codec may already be registered by earlier tests in this process, so it is
        // skipped here.
        if (ext == ".fake") continue;
        const std::string path = dir + "/image" + ext;
        try {
            saveImage(path, image);
        } catch (const Error&) {
            // A failed save means this build cannot write the format, so it does not count toward
            // the total.
            continue; // a coder this system lacks
        }
        const std::vector<std::uint8_t> bytes = encodeImage(ext, image);
        // The source name carries the same extension as the file, so extension-based codec choice
        // is the same for both loads.
        const LoadedImage fromMemory = loadImage(MemorySource(bytes, "image" + ext));
        const LoadedImage fromFile = loadImage(path);
        EXPECT_EQ(fromMemory.formatName, fromFile.formatName) << ext;
        EXPECT_EQ(fromMemory.pageCount, fromFile.pageCount) << ext;
        EXPECT_TRUE(fromMemory.bitmap.samePixels(fromFile.bitmap)) << ext;
        ++formats;
    }
    // At least 20 of the registered writable formats must complete the round trip.
    EXPECT_GE(formats, 20);
}

namespace {

/// A sink that refuses to take more than `room` bytes, as a full disk does.
class FullSink : public ByteSink {
public:
    // Wraps a MemorySink and rejects any write that would carry the position past room. The check
    // happens before appending, so a rejected write adds nothing. With room 100 and position 90, a
    // 20-byte write gives 110 > 100 and throws. With room 0, the first non-empty write throws.
    FullSink(std::string name, std::size_t room)
        : m_name(std::move(name))
        , m_room(room) { }
    void write(const void* data, std::size_t n) override {
        if (m_bytes.position() + std::int64_t(n) > std::int64_t(m_room)) throw Error("disk full");
        m_bytes.write(data, n);
    }
    // patch and readBack are passed through without the room limit.
    void patch(std::int64_t offset, const void* data, std::size_t n) override {
        m_bytes.patch(offset, data, n);
    }
    std::int64_t position() const override { return m_bytes.position(); }
    void readBack(std::int64_t offset, void* dst, std::size_t n) override {
        m_bytes.readBack(offset, dst, n);
    }
    std::string name() const override { return m_name; }

private:
    std::string m_name;
    std::size_t m_room;
    MemorySink m_bytes;
};

} // namespace

// The sink's own reason comes through the codec libraries (which must not see exceptions).
TEST(ImageIO, ASinkThatFailsFailsTheEncodingWithItsReason) {
    // Each listed format is written as a 300 x 200 photo into a sink with no room and one with 100
    // bytes. forExtension is dereferenced without a check, so each listed extension must be
    // registered.
    const Bitmap image = vst::test::photoLike(300, 200);
    for (const char* ext : { ".jpg", ".png", ".tif", ".gif", ".jp2", ".webp", ".bmp", ".psd",
             ".pdf", ".tga", ".pcx", ".ppm" }) {
        for (const std::size_t room : { std::size_t(0), std::size_t(100) }) {
            FullSink sink(std::string("full") + ext, room);
            try {
                // Empty FormatParams and Metadata request the codec defaults.
                CodecRegistry::instance().forExtension(ext)->write(sink, image, {}, {});
                ADD_FAILURE() << ext << " wrote into a full sink";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("disk full"), std::string::npos)
                    << ext << ": " << e.what();
            }
        }
    }
}

#include "io/ParallelDeflate.h"
#include "support/TestImages.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace ie;

namespace {

std::vector<std::uint8_t> inflateAll(const std::vector<std::uint8_t>& stream, std::size_t size) {
    std::vector<std::uint8_t> out(size + 1);
    uLongf n = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &n, stream.data(), uLong(stream.size())), Z_OK);
    out.resize(n);
    return out;
}

} // namespace

// Whatever the level (the strips joined on every core at 1, one whole-buffer call otherwise),
// the rows come back from plain zlib, checksum included, and bands see the rows they own.
TEST(ParallelDeflate, RowsInflateWithZlibAtEveryLevel) {
    const Bitmap photo = vst::test::photoLike(1000, 3000); // 9 MB: several bands
    const Bitmap noise = vst::test::noise(333, 7, PixelFormat::Rgb24, 5);
    for (const Bitmap* bmp : { &photo, &noise })
        for (int level : { 0, 1, 2, 6, 9 }) {
            SCOPED_TRACE(
                "level " + std::to_string(level) + " width " + std::to_string(bmp->width()));
            const std::size_t rowBytes = std::size_t(bmp->width()) * 3;
            const auto stream = io::deflateRows(
                bmp->height(), rowBytes,
                [&](int y0, int y1, std::uint8_t* out) {
                    for (int y = y0; y < y1; ++y, out += rowBytes)
                        std::memcpy(out, bmp->scanline(y), rowBytes);
                },
                level);
            const auto back = inflateAll(stream, rowBytes * std::size_t(bmp->height()));
            ASSERT_EQ(back.size(), rowBytes * std::size_t(bmp->height()));
            for (int y = 0; y < bmp->height(); ++y)
                ASSERT_EQ(std::memcmp(
                              back.data() + rowBytes * std::size_t(y), bmp->scanline(y), rowBytes),
                    0)
                    << "row " << y;
        }
}

TEST(ParallelDeflate, EmptyInputIsStillACompleteStream) {
    for (int level : { 1, 6 }) {
        const auto rows = io::deflateRows(
            0, 10, [](int, int, std::uint8_t*) {}, level);
        EXPECT_TRUE(inflateAll(rows, 0).empty());
    }
    EXPECT_TRUE(inflateAll(io::zlibCompress(nullptr, 0, 6), 0).empty());
}

TEST(ParallelDeflate, HigherLevelsAreNotLargerOnAPhoto) {
    const Bitmap photo = vst::test::photoLike(800, 600);
    const std::size_t n = photo.rowBytes() * std::size_t(photo.height());
    std::vector<std::uint8_t> raw(n);
    for (int y = 0; y < photo.height(); ++y)
        std::memcpy(
            raw.data() + photo.rowBytes() * std::size_t(y), photo.scanline(y), photo.rowBytes());
    const auto stored = io::zlibCompress(raw.data(), n, 0);
    const auto fast = io::zlibCompress(raw.data(), n, 1);
    const auto best = io::zlibCompress(raw.data(), n, 9);
    EXPECT_GE(stored.size(), n);
    EXPECT_LT(fast.size(), stored.size());
    EXPECT_LE(best.size(), fast.size());
    EXPECT_EQ(inflateAll(best, n), raw);
}

// Pieces compressed apart join into one stream that plain zlib inflates, checksum included,
// whatever bit each piece's last block ends on: pieces of every length up to 40 bytes (so the
// end falls on every bit of a byte), empty ones, and long ones of smooth and noisy bytes, at
// libdeflate's storing, fast and slowest levels.
TEST(ParallelDeflate, PiecesJoinIntoOneStream) {
    const Bitmap photo = vst::test::photoLike(700, 500);
    const Bitmap noise = vst::test::noise(300, 200, PixelFormat::Rgb24, 4);
    std::vector<std::uint8_t> data;
    for (const Bitmap* bmp : { &photo, &noise })
        for (int y = 0; y < bmp->height(); ++y)
            data.insert(data.end(), bmp->scanline(y), bmp->scanline(y) + bmp->width() * 3);
    std::vector<std::size_t> lengths { 0, 600000, 0, 350000 }; // smooth, then smooth and noisy
    for (std::size_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    std::vector<std::uint8_t> work;
    for (int level : { 0, 2, 12 }) {
        SCOPED_TRACE("libdeflate level " + std::to_string(level));
        std::vector<io::DeflatePiece> pieces;
        std::size_t at = 0;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::span<const std::uint8_t> raw(data.data() + at, lengths[i]);
            pieces.push_back(io::libdeflatePiece(raw, level, i + 1 == lengths.size(), work));
            at += lengths[i];
        }
        const auto back = inflateAll(io::joinPieces(pieces), at);
        ASSERT_EQ(back.size(), at);
        EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
    }
}

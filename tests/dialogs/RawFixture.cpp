/*
 * Writes small DNG files for the dialog tests with libtiff, then stamps shot details into them
 * with Exiv2. Each public writer opens the file through openForWriting and sets the shared camera
 * tags. The sensor directory is laid out by setSensorTags and its samples are streamed one
 * scanline at a time. The TIFF handle must be closed before addShotDetails reopens the file, which
 * is why writeMosaicDng and writeLinearDng scope it in an inner block. writeDngWithPreview instead
 * writes a JPEG preview directory first, with the linear samples as its sub-directory, and adds no
 * shot details.
 */
#include "RawFixture.h"

#include <exiv2/exiv2.hpp>
#include <tiffio.h>

#include <algorithm>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace vst::test {

namespace {

// Reopens the finished file with Exiv2 and writes the capture time, aperture, focal length and
// exposure into its Exif block. readMetadata comes first so that the tags already in the file are
// loaded and written back with the new ones. The rationals give f/2.8 (28/10), 35.4 mm (354/10)
// and 1/250 s.
void addShotDetails(const std::string& path) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Photo.DateTimeOriginal"] = "2024:05:17 10:20:30";
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    exif["Exif.Photo.FocalLength"] = Exiv2::URational(354, 10);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    image->writeMetadata();
}

using TiffPtr = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

/// The camera's own tags: make, model, DNG version, colour matrix and white balance.
void setCameraTags(TIFF* t) {
    const std::uint8_t version[4] = { 1, 4, 0, 0 };
    // Top-left orientation is set on every directory that receives camera tags;
    // writeDngWithPreview overrides it afterwards for its preview.
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_MAKE, "Vistrelune");
    TIFFSetField(t, TIFFTAG_MODEL, "Test Camera");
    TIFFSetField(t, TIFFTAG_DNGVERSION, version);
    TIFFSetField(t, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(t, TIFFTAG_UNIQUECAMERAMODEL, "Vistrelune Test Camera");
    // An XYZ-to-camera matrix near sRGB's, so the colours come out plausible.
    const float matrix[9] = { 3.24f, -1.54f, -0.50f, -0.97f, 1.88f, 0.04f, 0.06f, -0.20f, 1.06f };
    // libtiff takes the element count of this variable-length tag as a separate argument, here 9.
    // The same applies to the neutral and white-level arrays.
    TIFFSetField(t, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(t, TIFFTAG_CALIBRATIONILLUMINANT1, 21); // D65
    // The camera neutral has red at 0.5 and blue at 0.8 relative to green at 1; because the
    // channels are unequal, applying the camera white balance gives a different result from
    // applying none.
    const float neutral[3] = { 0.5f, 1.0f, 0.8f };
    TIFFSetField(t, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
}

/// The layout of uncompressed 16-bit sensor samples.
void setSensorTags(TIFF* t, int width, int height) {
    // Subfile type 0 marks full-resolution data, unlike the reduced-image type the preview
    // directory gets in writeDngWithPreview.
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // At most 64 rows per strip. A 64-row image is one strip, a 10-row image is a single 10-row
    // strip, and a 3000-row image splits into 47 strips: 46 full ones and a last one of 56 rows.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::min(height, 64));
    const std::uint32_t white = 65535;
    // 65535 is the full 16-bit range, so none of the samples written here exceeds the white level.
    TIFFSetField(t, TIFFTAG_WHITELEVEL, 1, &white);
}

/// Smooth linear RGB sensor data.
void writeLinearSamples(TIFF* t, const std::string& path, int width, int height) {
    // Only sensor layout is set here; camera tags are left to the caller, and writeDngWithPreview
    // does not repeat them for its sub-directory.
    setSensorTags(t, width, height);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 34892); // LinearRaw
    // One interleaved R,G,B row of 16-bit samples, reused for every scanline, since contiguous
    // planar configuration stores a pixel's three samples together.
    std::vector<std::uint16_t> row(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red rises with x, green with y and blue with x + y, so each channel is a smooth
            // ramp. At the default 96 x 64 the largest values are 32500 (x = 95), 31200 (y = 63)
            // and 26700 (x + y = 158).
            row[std::size_t(x) * 3] = std::uint16_t(4000 + 300 * x);
            row[std::size_t(x) * 3 + 1] = std::uint16_t(6000 + 400 * y);
            row[std::size_t(x) * 3 + 2] = std::uint16_t(3000 + 150 * (x + y));
        }
        // Rows are written in order from 0. TIFFWriteScanline signals failure with a negative
        // result, which becomes an exception naming the file.
        if (TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0) < 0)
            throw std::runtime_error("cannot write " + path);
    }
}

// Opens the TIFF for writing, replacing any existing file, and returns an owning pointer whose
// deleter TIFFClose writes the pending directory and closes the file. A failed open throws instead
// of returning null.
TiffPtr openForWriting(const std::string& path) {
    TiffPtr tif(TIFFOpen(path.c_str(), "w"), &TIFFClose);
    if (!tif) throw std::runtime_error("cannot write " + path);
    return tif;
}

} // namespace

void writeMosaicDng(const std::string& path, int width, int height) {
    {
        TiffPtr tif = openForWriting(path);
        TIFF* t = tif.get();
        setCameraTags(t);
        setSensorTags(t, width, height);
        // One sample per pixel; which colour each sample holds comes from the filter pattern tags
        // that follow.
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
        const std::uint16_t dims[2] = { 2, 2 };
        TIFFSetField(t, TIFFTAG_CFAREPEATPATTERNDIM, dims);
        const std::uint8_t pattern[4] = { 0, 1, 1, 2 }; // R G / G B
        TIFFSetField(t, TIFFTAG_CFAPATTERN, 4, pattern);
        std::vector<std::uint16_t> row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The colour follows row and column parity: (0,0) is red, (0,1) and (1,0) are
                // green, and (1,1) is blue. This matches the R G / G B pattern codes above.
                const int channel = (y % 2) + (x % 2); // 0 red, 1 green, 2 blue
                // A base of 3000, 5000 or 7000 by colour plus a ramp kept below 20000, so the
                // largest value is 26999 and the cast never wraps. For example, x = 3, y = 1 is
                // blue: 3000 + 4000 + 26 = 7026.
                row[std::size_t(x)]
                    = std::uint16_t(3000 + channel * 2000 + (x * 7 + y * 5) % 20000);
            }
            if (TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0) < 0)
                throw std::runtime_error("cannot write " + path);
        }
    }
    // Runs only after the block above has closed the file.
    addShotDetails(path);
}

void writeLinearDng(const std::string& path, int width, int height) {
    {
        TiffPtr tif = openForWriting(path);
        setCameraTags(tif.get());
        writeLinearSamples(tif.get(), path, width, height);
    }
    addShotDetails(path);
}

void writeDngWithPreview(const std::string& path, std::span<const std::uint8_t> jpeg, int width,
    int height, int orientation) {
    // This handle lives until the function returns, so TIFFClose runs only after both directories
    // have been written.
    TiffPtr tif = openForWriting(path);
    TIFF* t = tif.get();
    // As cameras write them: the first directory is the preview, the sensor data a sub-directory.
    setCameraTags(t);
    // The reduced-image subfile type marks this first directory as the preview.
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    // The tags describe a YCbCr JPEG image, but nothing is encoded here, because the strip is
    // written raw below.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Set after setCameraTags, so this value replaces the top-left orientation in the preview
    // directory.
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    toff_t sensor[1] = { 0 };
    // Announces one sub-directory. libtiff writes the next directory finished after this one as
    // that sub-directory and records its offset in this tag.
    TIFFSetField(t, TIFFTAG_SUBIFD, 1, sensor);
    // The whole JPEG stream as one strip, as cameras store it.
    if (TIFFWriteRawStrip(t, 0, const_cast<std::uint8_t*>(jpeg.data()), tmsize_t(jpeg.size())) < 0
        || !TIFFWriteDirectory(t))
        throw std::runtime_error("cannot write " + path);
    // Fills the directory after the preview, which becomes the sub-directory, with 96 x 64 linear
    // samples whatever the preview's size. Camera tags are not set again there.
    writeLinearSamples(t, path, 96, 64);
    // The sensor directory is written explicitly so that a failure throws. No Exif shot details
    // are added to this file.
    if (!TIFFWriteDirectory(t)) throw std::runtime_error("cannot write " + path);
}

} // namespace vst::test

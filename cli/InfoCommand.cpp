/*
 * Implements the info command, which loads one page of a file and prints its format, size, pixel
 * format, page count and resolution, followed by the EXIF fields found in its metadata. Each label
 * is padded to 14 columns so the values line up. Empty EXIF text fields and non-positive EXIF
 * numbers print no line.
 */
#include "CliArgs.h"
#include "Commands.h"
#include "PageOption.h"

#include "imaging/PixelFormat.h"
#include "io/ImageIO.h"

#include <cstdio>
#include <stdexcept>

namespace vst::cli {

namespace {
// Prints a labelled line only for a non-empty value, so a missing EXIF text tag leaves no line
// behind.
void printField(const char* name, const std::string& value) {
    if (!value.empty()) std::printf("%-14s %s\n", name, value.c_str());
}
} // namespace

int runInfo(const std::vector<std::string>& argv) {
    CliArgs args(argv);
    args.expectOnly({ "page" });
    if (args.positional().size() != 1)
        throw std::runtime_error("usage: info FILE [--page N (from 0)]");
    const std::string& path = args.positional()[0];
    ie::io::LoadOptions opts;
    opts.pageIndex = pageIndexOption(args, path);
    const auto img = ie::io::loadImage(path, opts);
    std::printf("%-14s %s\n", "file:", path.c_str());
    std::printf("%-14s %s\n", "format:", img.formatName.c_str());
    std::printf("%-14s %d\n", "width:", img.bitmap.width());
    std::printf("%-14s %d\n", "height:", img.bitmap.height());
    // The format name is wrapped in std::string so that printf gets a terminated C string. A
    // separate alpha plane is shown as " + alpha".
    std::printf("%-14s %s%s\n",
        "pixel format:", std::string(ie::pixelFormatName(img.bitmap.pixelFormat())).c_str(),
        img.bitmap.hasAlphaPlane() ? " + alpha" : "");
    std::printf("%-14s %d\n", "pages:", img.pageCount);
    std::printf("%-14s %g x %g dpi\n", "resolution:", img.bitmap.dpiX(), img.bitmap.dpiY());
    const auto exif = ie::io::readExifSummary(img.metadata);
    printField("camera make:", exif.make);
    printField("camera model:", exif.model);
    printField("date:", exif.dateTime);
    // Lens make and model are joined with a space. When both are empty the join is just that
    // space, and find_first_not_of turns it into an empty value that printField skips. When only
    // one is set, the line keeps the extra space.
    printField("lens:",
        (exif.lensMake + " " + exif.lensModel).find_first_not_of(' ') == std::string::npos
            ? std::string()
            : exif.lensMake + " " + exif.lensModel);
    if (exif.exposureTime > 0) std::printf("%-14s %g s\n", "exposure:", exif.exposureTime);
    if (exif.fNumber > 0) std::printf("%-14s f/%g\n", "aperture:", exif.fNumber);
    if (exif.focalLength > 0) std::printf("%-14s %g mm\n", "focal length:", exif.focalLength);
    if (exif.isoSpeed > 0) std::printf("%-14s %d\n", "iso:", exif.isoSpeed);
    printField("software:", exif.software);
    return 0;
}

} // namespace vst::cli

// The crop tool's Enter, horizon straightening with automatic crop, Image Size to 50 % and
// perspective correction on a 24-megapixel photo, each beside OpenCV doing the same job in the
// same run (both on all cores).
#include "BenchImages.h"
#include "BenchTimings.h"

#include "adjust/ImageGeometry.h"
#include "document/Document.h"
#include "proc/geometry/ProjectiveWarp.h"
#include "proc/geometry/Resize.h"
#include "proc/geometry/Rotate.h"
#include "tools/geometry/CropCommands.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Both horizon benchmarks use this one angle, so the library and OpenCV turn the photo by the same
// amount.
constexpr double kTilt = 3; // degrees, a typical horizon correction

// The photo as an OpenCV matrix (a contiguous copy, made once).
const cv::Mat& photoMat() {
    // Built on the first call and kept for the whole process; every later call returns the same
    // matrix with no further conversion.
    static const cv::Mat mat = [] {
        const ie::Bitmap& b = vst::bench::photo24mp();
        cv::Mat m(b.height(), b.width(), CV_8UC3);
        // Copies only width * 3 bytes of each row, so the matrix stays contiguous whatever the
        // bitmap's row stride is. CV_8UC3 relies on the bitmap holding three bytes per pixel.
        for (int y = 0; y < b.height(); ++y)
            std::memcpy(m.ptr(y), b.scanline(y), std::size_t(b.width()) * 3);
        return m;
    }();
    return mat;
}

// A tilted quadrilateral inside the photo, as a keystoned building would give.
const std::array<ie::proc::PointD, 4> kQuad { ie::proc::PointD { 400, 300 }, { 5700, 150 },
    { 5900, 3850 }, { 200, 3700 } };

// Only cropVariant is timed. The paused undo and clearUndo give each iteration the full photo
// again and keep the undo stack from growing.
void BM_CropEnter24MP(benchmark::State& state) {
    ie::Document doc(vst::bench::photo24mp());
    for (auto _ : state) {
        vst::tools::cropVariant(doc, { 300, 200, 5400, 3600 }, "Crop");
        state.PauseTiming();
        doc.undo();
        doc.clearUndo();
        state.ResumeTiming();
    }
}
// The ROI is only a view into the photo, so clone() does the copy of the 5400 x 3600 region that
// makes this comparable to the crop.
void BM_CropEnter24MP_OpenCV(benchmark::State& state) {
    for (auto _ : state) {
        cv::Mat out = photoMat()(cv::Rect(300, 200, 5400, 3600)).clone();
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_HorizonAutoCrop24MP(benchmark::State& state) {
    for (auto _ : state) {
        ie::Bitmap out = ie::proc::rotateAndCrop(vst::bench::photo24mp(), kTilt);
        benchmark::DoNotOptimize(out.scanline(0));
    }
}
// The same turn into the same inner rectangle with warpAffine, bicubic.
void BM_HorizonAutoCrop24MP_OpenCV(benchmark::State& state) {
    const cv::Mat& src = photoMat();
    // getRotationMatrix2D turns about the photo's centre. The two subtractions move the output
    // origin to the top-left of a centred inner rectangle. For example, a 6000-wide photo with a
    // 5400-wide inner rectangle shifts by 300.
    const ie::Rect inner = ie::proc::largestInnerRect(src.cols, src.rows, kTilt);
    cv::Mat m = cv::getRotationMatrix2D(
        cv::Point2f(float(src.cols - 1) / 2, float(src.rows - 1) / 2), kTilt, 1.0);
    m.at<double>(0, 2) -= (src.cols - inner.w) / 2.0;
    m.at<double>(1, 2) -= (src.rows - inner.h) / 2.0;
    for (auto _ : state) {
        cv::Mat out;
        // The matrix and rectangle are set up before the loop, so only the warp is timed.
        cv::warpAffine(src, out, m, cv::Size(inner.w, inner.h), cv::INTER_CUBIC);
        benchmark::DoNotOptimize(out.data);
    }
}

// 3000 x 2000 is exactly half of 6000 x 4000. OpenCV's INTER_LANCZOS4 is its nearest filter to the
// library's Lanczos3, though its kernel is wider.
void BM_ImageSizeHalfLanczos24MP(benchmark::State& state) {
    for (auto _ : state) {
        ie::Bitmap out
            = ie::proc::resize(vst::bench::photo24mp(), 3000, 2000, ie::ResampleFilter::Lanczos3);
        benchmark::DoNotOptimize(out.scanline(0));
    }
}
void BM_ImageSizeHalfLanczos24MP_OpenCV(benchmark::State& state) {
    for (auto _ : state) {
        cv::Mat out;
        cv::resize(photoMat(), out, cv::Size(3000, 2000), 0, 0, cv::INTER_LANCZOS4);
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_Perspective24MP(benchmark::State& state) {
    const std::array<ie::proc::PointD, 4> rect { ie::proc::PointD { 0, 0 }, { 6000, 0 },
        { 6000, 4000 }, { 0, 4000 } };
    // Computed once outside the loop. Only the warp and its white fill for pixels outside the quad
    // are timed.
    const ie::proc::Homography h = ie::proc::homography(rect, kQuad);
    for (auto _ : state) {
        ie::Bitmap out = ie::proc::warpPerspective(vst::bench::photo24mp(), h, 6000, 4000,
            ie::proc::Interpolation::Bilinear, ie::Rgba { 255, 255, 255, 255 });
        benchmark::DoNotOptimize(out.scanline(0));
    }
}
void BM_Perspective24MP_OpenCV(benchmark::State& state) {
    // getPerspectiveTransform maps the keystoned quad onto the full 6000 x 4000 frame.
    // BORDER_CONSTANT white matches the library's fill colour.
    std::vector<cv::Point2f> from, to { { 0, 0 }, { 6000, 0 }, { 6000, 4000 }, { 0, 4000 } };
    for (const ie::proc::PointD& p : kQuad)
        from.push_back({ float(p.x), float(p.y) });
    const cv::Mat m = cv::getPerspectiveTransform(from, to);
    for (auto _ : state) {
        cv::Mat out;
        cv::warpPerspective(photoMat(), out, m, cv::Size(6000, 4000), cv::INTER_LINEAR,
            cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
        benchmark::DoNotOptimize(out.data);
    }
}

} // namespace

// Each library benchmark is registered next to its OpenCV twin with the same settings, so the
// pairs report alike.
BENCHMARK(BM_CropEnter24MP)->Apply(vst::bench::wallAndProcessTime);
BENCHMARK(BM_CropEnter24MP_OpenCV)->Apply(vst::bench::wallAndProcessTime);
BENCHMARK(BM_HorizonAutoCrop24MP)->Apply(vst::bench::wallAndProcessTime);
BENCHMARK(BM_HorizonAutoCrop24MP_OpenCV)->Apply(vst::bench::wallAndProcessTime);
BENCHMARK(BM_ImageSizeHalfLanczos24MP)->Apply(vst::bench::wallAndProcessTime);
BENCHMARK(BM_ImageSizeHalfLanczos24MP_OpenCV)->Apply(vst::bench::wallAndProcessTime);
BENCHMARK(BM_Perspective24MP)->Apply(vst::bench::wallAndProcessTime);
BENCHMARK(BM_Perspective24MP_OpenCV)->Apply(vst::bench::wallAndProcessTime);

// Selection and vector-layer benchmarks: the magic wand on a 24-MP photo, copying a 24-MP
// selection to the system clipboard and pasting it back as a layer, and typing into the in-place
// text editor over a 24-MP photo with 20 layers.
#include "BenchImages.h"
#include "WidgetBench.h"

#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeLayer.h"
#include "layers/TextLayer.h"
#include "tools/SelectionCommands.h"
#include "tools/ui/ClipboardImage.h"
#include "view/ImageView.h"
#include "view/TextEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstring>
#include <opencv2/imgproc.hpp>

namespace {

ie::Document photoDocument() {
    ie::Document doc(vst::bench::photo24mp());
    doc.syncSelectionToCanvas();
    return doc;
}

// The magic wand from the photo's centre at tolerance 20 (each channel within 51 of the seed's).
void BM_MagicWand24MP(benchmark::State& state) {
    const ie::Bitmap& photo = vst::bench::photo24mp();
    ie::Selection sel(photo.width(), photo.height());
    for (auto _ : state) {
        sel.clear();
        sel.selectMagicWand(photo, 3000, 2000, 20);
    }
    std::int64_t selected = 0;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            selected += sel.mask().scanline(y)[x] != 0;
    state.counters["selected_MP"] = double(selected) / 1e6;
}
BENCHMARK(BM_MagicWand24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// OpenCV's flood fill with the same rule on the same photo, writing only a mask as ours does.
void BM_OpenCvFloodFill24MP(benchmark::State& state) {
    const ie::Bitmap& photo = vst::bench::photo24mp();
    cv::Mat bgr(photo.height(), photo.width(), CV_8UC3);
    for (int y = 0; y < photo.height(); ++y)
        std::memcpy(bgr.ptr(y), photo.scanline(y), std::size_t(photo.width()) * 3);
    cv::Mat mask(photo.height() + 2, photo.width() + 2, CV_8UC1);
    int selected = 0;
    for (auto _ : state) {
        mask.setTo(0);
        selected = cv::floodFill(bgr, mask, { 3000, 2000 }, 0, nullptr, cv::Scalar::all(51),
            cv::Scalar::all(51),
            4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
    }
    state.counters["selected_MP"] = selected / 1e6;
}
BENCHMARK(BM_OpenCvFloodFill24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Copy: the selected pixels cut out and put on the system clipboard.
void BM_CopySelection24MP(benchmark::State& state) {
    ie::Document doc = photoDocument();
    doc.selection().selectAll();
    for (auto _ : state) {
        const vst::tools::ClipboardPiece piece = vst::tools::copySelectionPiece(doc);
        vst::tools::putImageOnClipboard(piece.pixels, { piece.x, piece.y });
    }
}
BENCHMARK(BM_CopySelection24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Paste: the clipboard's image read back and added as a layer.
void BM_PasteAsLayer24MP(benchmark::State& state) {
    ie::Document doc = photoDocument();
    doc.selection().selectAll();
    const vst::tools::ClipboardPiece piece = vst::tools::copySelectionPiece(doc);
    vst::tools::putImageOnClipboard(piece.pixels, { piece.x, piece.y });
    for (auto _ : state) {
        const vst::tools::ClipboardImage clip = vst::tools::imageFromClipboard();
        vst::tools::pasteAsLayer(doc, clip.pixels, clip.origin);
        state.PauseTiming();
        doc.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteAsLayer24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One keystroke in the headline editor over a 24-MP photo with 20 layers, repaint included.
void BM_TypeInTextEditor24MP(benchmark::State& state) {
    ie::Document doc = photoDocument();
    for (int i = 0; i < 19; ++i) {
        auto shape = std::make_unique<ie::ShapeLayer>();
        shape->x = 200.0 * i;
        shape->y = 150.0 * i;
        shape->width = shape->height = 800;
        doc.layers().add(std::move(shape));
    }
    auto text = std::make_unique<ie::TextLayer>();
    text->x = 1000;
    text->y = 1000;
    text->width = 3000;
    text->height = 800;
    text->font.height = -200;
    const int index = doc.layers().add(std::move(text));
    ie::ImageView view;
    view.resize(1600, 1000);
    view.setDocument(&doc);
    view.setZoom(25);
    showExposed(view);
    view.renderNow();
    ie::TextLayerEditor editor(view, index);
    QCoreApplication::processEvents();
    QTextEdit* edit = editor.widget();
    int typed = 0;
    for (auto _ : state) {
        const QChar c = QChar('a' + typed++ % 26);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit->viewport(), &press);
        QCoreApplication::sendEvent(edit, &press);
        edit->viewport()->repaint();
    }
    state.counters["chars"] = double(edit->toPlainText().size());
}
BENCHMARK(BM_TypeInTextEditor24MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

} // namespace

// The entry point of the benchmarks that need widgets (an offscreen application around the runs)
// and what they share.
#include "WidgetBench.h"

#include <QApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>

void showExposed(QWidget& w) {
    w.show();
    for (int i = 0; i < 200 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    QCoreApplication::processEvents();
}

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// What the widget benchmarks share beside their entry point (WidgetBenchMain.cpp).
#pragma once

class QWidget;

/// Shows `w` and lets the window system expose it, so that repaint() paints at once.
void showExposed(QWidget& w);

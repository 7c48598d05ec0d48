#pragma once

// The application that the benchmarks of windows need, started once, without a display.

#include <QApplication>

inline void StartBenchApplication() {
    static int argc = 1;
    static char name[] = "rova4_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroyed among the other statics it would outlive
    // the objects it needs.
    static const auto* application = new QApplication(argc, argv);
    Q_UNUSED(application);
}

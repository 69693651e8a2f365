#pragma once

// The main of a benchmark that opens windows: Qt's offscreen platform, one application
// object, then every benchmark the command line selects.

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

namespace bench {

inline int RunOffscreen(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench

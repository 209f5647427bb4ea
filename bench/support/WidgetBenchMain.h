#pragma once
// The main of a widget benchmark: the offscreen platform unless another is asked for, an application
// with the design tokens applied, then Google Benchmark's runs.
#include "design/DesignTokens.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace parlane::bench {

inline int runWidgetBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    DesignTokens::shared().applyToApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace parlane::bench

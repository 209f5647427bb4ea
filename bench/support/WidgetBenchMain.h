#pragma once
// The main of a widget benchmark: the offscreen platform unless another is asked for, an application
// with the design tokens applied, then Google Benchmark's runs, then `release`: a benchmark whose
// widgets outlive one run (a fixture shared by several) drops them there, while the application still
// exists. A widget destroyed after the application (a function-local static, at exit) crashes.
#include "design/DesignTokens.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace parlane::bench {

inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& release = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    DesignTokens::shared().applyToApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release) {
        release();
    }
    return 0;
}

} // namespace parlane::bench

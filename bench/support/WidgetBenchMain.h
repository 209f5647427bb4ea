#pragma once
// The main of a widget benchmark: the offscreen platform unless another is asked for, an application
// with the design tokens applied, then Google Benchmark's runs, then `release`: a benchmark whose
// widgets outlive one run (a fixture shared by several) drops them there, while the application still
// exists. A widget destroyed after the application (a function-local static, at exit) crashes.
//
// A benchmark of what a person sees on screen asks for the display instead: an X server when one is
// there (DISPLAY set; under xvfb-run), where a frame is timed until the server has it (waitForDisplay),
// the offscreen platform otherwise, which hands its frames to no one and so flatters them.
#include "design/DesignTokens.h"

#include <QApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <functional>

namespace parlane::bench {

enum class WidgetPlatform { offscreen, display };

inline int runWidgetBenchmarks(int argc, char** argv, const std::function<void()>& release = {},
                               WidgetPlatform platform = WidgetPlatform::offscreen) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const bool display = platform == WidgetPlatform::display && !qEnvironmentVariableIsEmpty("DISPLAY");
        qputenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
    }
    QApplication app(argc, argv);
    DesignTokens::shared().applyToApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release) {
        release();
    }
    return 0;
}

// Runs what the event loop has (the paints, handed to the platform), then, on an X server, waits until
// the server has drawn them (a round trip behind every request sent).
inline void waitForDisplay() {
    QApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QGuiApplication::sync();
    }
}

} // namespace parlane::bench

// Preparing a 12-megapixel photo for upload (decode, shrink to 2048 px, flatten, JPEG at 85): the
// worker's time, and the longest gap between two 1 ms ticks of the GUI thread while it runs. Goal:
// the GUI thread is never held over 16 ms.
#include "services/AttachmentService.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

// A 4000 × 3000 photo-like picture (gradients and shapes, so the JPEG is of realistic size).
QByteArray photo() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(1, QColor(220, 160, 60));
    painter.fillRect(image.rect(), gradient);
    // The multipliers scatter the shapes without a random generator, so each run encodes the same
    // picture. Index 5, for example, centres its ellipse at (4985 % 4000, 3065 % 3000) = (985, 65)
    // with radii 45 and 35.
    for (int index = 0; index < 400; ++index) {
        painter.setBrush(QColor::fromHsv((index * 37) % 360, 180, 200));
        painter.drawEllipse(QPoint((index * 997) % 4000, (index * 613) % 3000), 40 + index % 90,
                            30 + index % 70);
    }
    // Painting has to be finished before the image is encoded; the painter object itself lives
    // until the function returns.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return bytes;
}

void BM_ReencodeOnWorker(benchmark::State& state) {
    const QByteArray bytes = photo();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            AttachmentService::normalizeUpload(bytes, QStringLiteral("photo.jpg"), 50, true));
    }
    // Megabytes here are decimal: 3,460,000 bytes would read "3.5 MB JPEG".
    state.SetLabel(QStringLiteral("%1 MB JPEG").arg(bytes.size() / 1e6, 0, 'f', 1).toStdString());
}
BENCHMARK(BM_ReencodeOnWorker)->Unit(benchmark::kMillisecond);

void BM_GuiThreadWhilePreparing(benchmark::State& state) {
    const QByteArray bytes = photo();
    QObject context;
    // Declared outside the loop, so the counter is the worst gap over all iterations, not a mean.
    double longestGapMs = 0;
    for (auto _ : state) {
        bool done = false;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(1);
        // Each tick measures the time since the one before it, so the timer's own 1 ms interval is
        // part of the figure.
        QObject::connect(&ticker, &QTimer::timeout, &context, [&] {
            longestGapMs = std::max(longestGapMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        // The clock starts before the ticker and before the call below, so time the call itself
        // spends on the GUI thread counts towards the first gap.
        sinceTick.start();
        ticker.start();
        AttachmentService::prepareInBackground(UploadSource::fromData(bytes, QStringLiteral("photo.jpg")), 50,
                                               true, &context, [&](PreparedUpload) { done = true; });
        // Waiting this way keeps processing events, without which the ticks could not fire.
        if (!QTest::qWaitFor([&] { return done; }, 60'000)) {
            state.SkipWithError("the preparation did not end");
        }
        ticker.stop();
    }
    state.counters["longest_gui_gap_ms"] = longestGapMs;
}
BENCHMARK(BM_GuiThreadWhilePreparing)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin while it is constructed, so the variable must be set
    // first. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

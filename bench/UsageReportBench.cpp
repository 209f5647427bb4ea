// The usage report of three years (1,096 days of six providers, 500 models, 300 conversations, 36
// months), on the offscreen platform: building every section and laying it out at the column's width
// (goal: under 50 ms), painting the spending chart (under 8 ms), and laying the report out again when
// the window is resized (under 16 ms).
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "areas/UsageArea.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "models/JSONValue.h"
#include "usage/SpendingChart.h"
#include "usage/UsageReportView.h"

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace parlane;

constexpr int columnWidth = 1140;

const UsageReport& threeYears() {
    static const UsageReport report =
        UsageReport::decode(*JSONValue::parse(QByteArray::fromStdString(devserver::UsageArea::generated())))
            .value();
    return report;
}

struct Services {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    CatalogStore catalog{api, nullptr};
};

// The report in a column as the screen holds it, laid out at `width`.
struct Column {
    QWidget widget;
    UsageReportView* view;

    Column(const UsageReport& report, const CatalogStore& catalog, int width) {
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new UsageReportView(report, catalog, QDateTime::currentDateTimeUtc());
        layout->addWidget(view);
        widget.show();
        layOut(width);
    }
    void layOut(int width) {
        widget.resize(width, widget.heightForWidth(width) > 0 ? widget.heightForWidth(width)
                                                              : widget.sizeHint().height());
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
};

void BM_BuildAllSections(benchmark::State& state) {
    Services services;
    const UsageReport& report = threeYears();
    for (auto _ : state) {
        auto column = std::make_unique<Column>(report, services.catalog, columnWidth);
        benchmark::DoNotOptimize(column->view);
        // Tearing the old report down is not building the new one.
        state.PauseTiming();
        column.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_PaintSpendingChart(benchmark::State& state) {
    SpendingChart chart(threeYears().daily);
    chart.resize(columnWidth - 32, SpendingChart::chartHeight);
    QImage frame(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        chart.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["segments"] = double(chart.bars().segments.size());
}

void BM_ResizeTheReport(benchmark::State& state) {
    Services services;
    Column column(threeYears(), services.catalog, columnWidth);
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        column.layOut(narrow ? 760 : columnWidth);
    }
}

} // namespace

BENCHMARK(BM_BuildAllSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSpendingChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeTheReport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    parlane::DesignTokens::shared().applyToApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

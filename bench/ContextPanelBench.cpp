// The context panel's sections for a large conversation: 300 context files, 150 tools, 200
// attachments and 200 artifacts, plus every other section. Measures building the whole column from a
// report and laying it out at the panel's width (the frame after a report lands), and an update with
// an equal report, which must rebuild nothing. The worst build is the first: before it, the process
// has drawn text in the application's font, as the window has by the time the panel opens, so the
// first build pays only for what the panel itself uses first.
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "panels/ContextSections.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace parlane;

namespace {

ContextSections::Input largeInput() {
    ContextSections::Input input;
    ContextReport& report = input.report;
    report.model =
        ContextReport::Model::make(QStringLiteral("gpt-4o"), QStringLiteral("GPT-4o"), 128'000, 16'384);
    report.estimate = ContextReport::Estimate{QStringLiteral("tokenizer"), 96'000, 75.0, 2};
    report.measured = ContextReport::Measured{
        QStringLiteral("provider"),     90'000, 1'200, 40'000, 300, QStringLiteral("gpt-4o"),
        QDateTime::currentDateTimeUtc()};
    report.messages = {480, 240, 240};
    report.cost = {1.2345, QStringLiteral("ledger")};
    report.tools.enabled = true;
    for (int index = 0; index < 150; ++index) {
        report.tools.list.append({QStringLiteral("outil_%1").arg(index), QStringLiteral("catégorie")});
    }
    for (int index = 0; index < 300; ++index) {
        ContextReport::File file;
        file.id = QStringLiteral("file_%1").arg(index);
        file.filename = QStringLiteral("document-de-reference-%1.pdf").arg(index);
        file.sizeBytes = 40'000 + index * 1'000;
        file.pageCount = 3 + index % 40;
        file.tokens = 1'000 + index * 10;
        report.files.append(file);
    }
    for (int index = 0; index < 200; ++index) {
        Attachment attachment;
        attachment.id = QStringLiteral("att_%1").arg(index);
        attachment.filename = QStringLiteral("piece-jointe-%1.png").arg(index);
        attachment.sizeBytes = 120'000 + index;
        input.attachments.append(attachment);
        Artifact artifact;
        artifact.id = QStringLiteral("art_%1").arg(index);
        artifact.title = QStringLiteral("Artefact %1").arg(index);
        artifact.type = index % 2 ? QStringLiteral("html") : QStringLiteral("code");
        artifact.version = 1 + index % 5;
        input.artifacts.append(artifact);
    }
    Message answer;
    answer.modelId = QStringLiteral("gpt-4o");
    answer.ttftMs = 300;
    answer.latencyMs = 4'000;
    answer.costUsd = 0.01;
    input.lastAnswer = LastAnswerSection::Facts::of(answer);
    return input;
}

struct Column {
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    ContextSections* sections;

    explicit Column(const CatalogStore& catalog)
        : sections(new ContextSections(catalog, host.get())) {
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(sections);
        host->resize(320, 800);
    }
    // Lays the column out at its width and paints its first screen, as the scroll area would.
    void frame() {
        const int height = sections->heightForWidth(320);
        sections->resize(320, height);
        QPixmap screen(320, 800);
        sections->render(&screen, QPoint(), QRegion(0, 0, 320, 800));
        benchmark::DoNotOptimize(screen);
    }
};

void BM_BuildAllSections(benchmark::State& state) {
    URLSessionTransport transport(60);
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                     APIClient::defaultUserAgent());
    CatalogStore catalog(client, nullptr);
    const ContextSections::Input input = largeInput();
    {
        // The window's text, drawn before any panel opens: the font database and the default font.
        QPixmap window(200, 40);
        QPainter painter(&window);
        painter.drawText(QPointF(4, 24), QStringLiteral("Nouvelle conversation"));
    }
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto column = std::make_unique<Column>(catalog);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        column->sections->update(input);
        column->frame();
        worstMs = std::max(worstMs, double(timer.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        column.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worstMs;
}

void BM_EqualReportRebuildsNothing(benchmark::State& state) {
    URLSessionTransport transport(60);
    InMemorySecretStore secrets;
    APIClient client(*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                     APIClient::defaultUserAgent());
    CatalogStore catalog(client, nullptr);
    const ContextSections::Input input = largeInput();
    Column column(catalog);
    column.sections->update(input);
    column.frame();
    const int builds = column.sections->builds();
    for (auto _ : state) {
        column.sections->update(input);
    }
    state.counters["rebuilt"] = column.sections->builds() - builds;
}

} // namespace

BENCHMARK(BM_BuildAllSections)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_EqualReportRebuildsNothing)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}

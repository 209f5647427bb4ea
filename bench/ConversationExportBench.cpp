// The conversation exports on the 2,000-message detail: Markdown and JSON, the JSON next to a bare
// `encodedData` of the same detail (the floor); the rich text of the 50 KB answer; the PDF of the
// whole conversation in pages per second, next to QTextDocument::print of the same document into the
// same kind of writer (Qt's own pagination and drawing, the floor).
#include "GeneratedDetail.h"
#include "chat/ConversationExporter.h"
#include "chat/ConversationPDF.h"
#include "chat/RichText.h"
#include "support/LongAnswer.h"
#include "text/MarkdownParser.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextCursor>
#include <benchmark/benchmark.h>

using namespace parlane;

namespace {

const ConversationDetail& benchDetail() {
    static const ConversationDetail detail =
        ConversationDetail::decode(*JSONValue::parse(bench::generatedDetail())).value();
    return detail;
}

QString modelName(const std::optional<QString>& id) {
    return id.value_or(QStringLiteral("—"));
}

const QDateTime now = QDateTime::currentDateTimeUtc();

void BM_Markdown(benchmark::State& state) {
    const ConversationDetail& detail = benchDetail();
    const QTimeZone zone = ConversationExporter::exportTimeZone();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConversationExporter::markdown(detail, now, zone));
    }
}
BENCHMARK(BM_Markdown)->Unit(benchmark::kMillisecond);

void BM_JSON(benchmark::State& state) {
    const ConversationDetail& detail = benchDetail();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConversationExporter::json(detail, true, now));
    }
}
BENCHMARK(BM_JSON)->Unit(benchmark::kMillisecond);

// The floor: the detail's own encoding, written pretty.
void BM_EncodedDataFloor(benchmark::State& state) {
    const ConversationDetail& detail = benchDetail();
    for (auto _ : state) {
        benchmark::DoNotOptimize(detail.encode().encodedData(true));
    }
}
BENCHMARK(BM_EncodedDataFloor)->Unit(benchmark::kMillisecond);

void BM_AttributedMarkdown50KB(benchmark::State& state) {
    const QList<MDBlock> blocks = MarkdownParser::parse(bench::longAnswer(0));
    for (auto _ : state) {
        ExportDocument document;
        QTextCursor cursor(&document);
        attributedMarkdown(blocks, cursor, Qt::black, 13, 0);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_AttributedMarkdown50KB)->Unit(benchmark::kMillisecond);

void BM_PDF(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto document = attributedConversation(benchDetail(), modelName, now);
        state.ResumeTiming();
        benchmark::DoNotOptimize(conversationPDF(*document, 612, 792, 54));
        pages += std::min(document->pageCount(), kMaxPDFPages);
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PDF)->Unit(benchmark::kMillisecond)->Iterations(3);

// The conversation's pages on US Letter with its margins, counted once.
int pageCount() {
    static const int pages = [] {
        const auto document = attributedConversation(benchDetail(), modelName, now);
        document->setDocumentMargin(0);
        document->setPageSize(QSizeF(612 - 108, 792 - 108));
        return document->pageCount();
    }();
    return pages;
}

void BM_PrintFloor(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto document = attributedConversation(benchDetail(), modelName, now);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(612, 792), QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(54, 54, 54, 54), QPageLayout::Point));
        state.ResumeTiming();
        document->print(&writer);
        pages += pageCount();
    }
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

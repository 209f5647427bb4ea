// The conversation exports on the 2,000-message detail: Markdown and JSON, the JSON next to a bare
// `encodedData` of the same detail (the floor); the rich text of the 50 KB answer; the PDF of the
// whole conversation in pages per second, next to QTextDocument::print of the same document into the
// same kind of writer (Qt's own pagination and drawing, the floor).
//
// The PDF of the devserver's 2,000-message demo conversation (formulas, code, tables), as the window
// makes it: at once (what used to hold the window before the save dialog), and by `ConversationPDFJob`
// in slices of the event loop, with the longest slice and the longest gap between two turns of a 1 ms
// timer running beside it (goal: no stall of the GUI thread over 100 ms); and the share of it spent
// making the emoji images.
#include "DevConversations.h"
#include "GeneratedDetail.h"
#include "chat/ConversationExporter.h"
#include "chat/ConversationPDF.h"
#include "chat/ConversationPDFJob.h"
#include "chat/PictureGlyphs.h"
#include "rendering/RichText.h"
#include "support/LongAnswer.h"
#include "support/WidgetBenchMain.h"
#include "text/MarkdownParser.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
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

const ConversationDetail& demoDetail() {
    static const ConversationDetail detail = [] {
        const devserver::DevConversations seed;
        const std::optional<JSONValue> json =
            JSONValue::parse(QByteArray::fromStdString(seed.detailJson("conv_long").value_or("{}")));
        return ConversationDetail::decode(json.value_or(JSONValue())).valueOr(ConversationDetail());
    }();
    return detail;
}

void BM_DemoPDFAtOnce(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        const auto document = attributedConversation(demoDetail(), modelName, now);
        const QByteArray pdf = conversationPDF(*document, 612, 792, 54);
        benchmark::DoNotOptimize(pdf.size());
        pages = document->pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_DemoPDFAtOnce)->Unit(benchmark::kMillisecond)->Iterations(2);

// The share of the PDF spent making the demo conversation's emoji images (one answer in eight holds one).
void BM_DemoEmojiImages(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto document = attributedConversation(demoDetail(), modelName, now);
        state.ResumeTiming();
        PictureGlyphs::replaceWithImages(*document);
        benchmark::DoNotOptimize(document->characterCount());
    }
}
BENCHMARK(BM_DemoEmojiImages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DemoPDFInSlices(benchmark::State& state) {
    double longestSlice = 0;
    double longestGap = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer output(&bytes);
        output.open(QIODevice::WriteOnly);
        ConversationPDFJob job(demoDetail(), modelName, now, PDFPage{}, output);
        bool done = false;
        QObject::connect(&job, &ConversationPDFJob::finished, [&done](bool) { done = true; });
        // A timer beside the job: how long the event loop goes without turning.
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 gap = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] { gap = std::max(gap, sinceTick.restart()); });
        ticker.start();
        job.start();
        if (!QTest::qWaitFor([&done] { return done; }, 600'000)) {
            state.SkipWithError("the export did not end");
            return;
        }
        ticker.stop();
        benchmark::DoNotOptimize(bytes.size());
        longestSlice =
            std::max(longestSlice, std::chrono::duration<double, std::milli>(job.longestSlice()).count());
        longestGap = std::max(longestGap, double(gap));
    }
    state.counters["longest_slice_ms"] = longestSlice;
    state.counters["longest_gap_ms"] = longestGap;
}
BENCHMARK(BM_DemoPDFInSlices)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}

// Message rows: a refresh of a 2,000-row transcript that hands every row an equal input (what every
// streaming tick does to the rows that are not streaming), and building the row of the 50 KB answer
// next to the Markdown view of the same text alone, both laid out at 760 px.
#include "api/APIClient.h"
#include "api/HTTPTransport.h"
#include "api/InMemorySecretStore.h"
#include "api/ServerConfiguration.h"
#include "catalog/CatalogStore.h"
#include "chat/MessageRow.h"
#include "design/ToastCenter.h"
#include "rendering/MarkdownView.h"
#include "support/LongAnswer.h"

#include <QApplication>
#include <QLayout>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace parlane;

namespace {

// Times a refresh that changes nothing, then a long answer built as a bare Markdown view and as a
// full message row, so the last two can be compared. Text passes through makeMessage and makeInput
// into setInput, and layOut finishes the geometry, since no event loop runs between iterations.
// The rows share one set of services, made on first use. Widgets built inside a loop are destroyed
// with the timer paused, so only building and layout count.
constexpr int width = 760;
constexpr int rowCount = 2000;

// The rows never reach the server, and nothing here asks it anything.
class NoTransport final : public HTTPTransport {
public:
    // Done is dropped without being called, so a request sent through this transport stays
    // unanswered.
    Call send(const HTTPRequest&, QObject*, Done) override { return {}; }
    TransportStream* stream(const HTTPRequest&, QObject*) override { return nullptr; }
    Call upload(const HTTPRequest&, Progress, QObject*, Done) override { return {}; }
};

// Members are built in the order written: client takes transport and secrets, and catalog takes
// client, so each must stay below what it uses.
struct Services {
    NoTransport transport;
    InMemorySecretStore secrets;
    APIClient client{*ServerConfiguration::fromText(QStringLiteral("https://chat.example.com")), transport,
                     secrets, QStringLiteral("Parlane/bench")};
    CatalogStore catalog{client, nullptr};
    ToastCenter toasts;
};

Services& services() {
    static Services shared;
    return shared;
}

// The parity of the index picks the role: 0 gives a user message, 1 an assistant one. The date is
// fixed, so the same index and text give the same values on every call.
Message makeMessage(int index, const QString& text) {
    Message message;
    message.id = QStringLiteral("msg_%1").arg(index);
    message.role = index % 2 == 0 ? MessageRole::User : MessageRole::Assistant;
    message.modelId = QStringLiteral("openai/gpt-5");
    message.parts = {MessagePart(MessagePart::Text{text})};
    message.createdAt = QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::UTC);
    return message;
}

// The callback is made anew on each call, so two inputs built from one message match in their
// values but do not share a callback.
RowInput makeInput(const Message& message) {
    RowInput input;
    input.message = message;
    input.versions = {message};
    input.actions.regenerate = [](const Message&, const std::optional<QString>&) {};
    return input;
}

// The height is asked for at the target width before resizing. Activating the layout places the
// children at once instead of at a later layout event.
void layOut(QWidget& widget) {
    widget.resize(width, widget.heightForWidth(width));
    if (widget.layout() != nullptr) {
        widget.layout()->activate();
    }
    // Nothing else delivers posted events inside a benchmark loop; sending them here counts that
    // work in the measured time.
    QCoreApplication::sendPostedEvents();
}

void BM_EqualInputsOver2000Rows(benchmark::State& state) {
    const QString paragraph =
        QStringLiteral("Une réponse de taille moyenne, avec **un peu** de mise en forme et un "
                       "`code` en ligne, comme dans une vraie conversation.");
    std::vector<std::unique_ptr<MessageRow>> rows;
    QList<RowInput> inputs;
    for (int index = 0; index < rowCount; ++index) {
        auto row = std::make_unique<MessageRow>(services().catalog, services().toasts);
        const Message message = makeMessage(index, paragraph);
        row->setInput(makeInput(message));
        rows.push_back(std::move(row));
        // The transcript's next refresh: the same values, new callbacks.
        inputs.append(makeInput(message));
    }
    // One iteration refreshes all 2,000 rows: a reading of 200 µs means 0.1 µs a row.
    for (auto _ : state) {
        for (int index = 0; index < rowCount; ++index) {
            rows[size_t(index)]->setInput(inputs[index]);
        }
    }
    int builds = 0;
    for (const auto& row : rows) {
        builds += row->buildCount();
    }
    // Each row's first setInput, before the loop, accounts for one build. A sum of 2,003 gives 3
    // rebuilds over all iterations; 0 means that equal inputs rebuilt nothing.
    state.counters["rebuilds"] = builds - rowCount;
}
BENCHMARK(BM_EqualInputsOver2000Rows)->Unit(benchmark::kMicrosecond);

void BM_MarkdownViewAlone(benchmark::State& state) {
    const QString text = bench::longAnswer(0);
    {
        MarkdownView warm;
        warm.setText(text);
        // The added space makes the third call a real change of text rather than a repeat of what
        // the view already holds.
        warm.setText(text + u' ');
        warm.setText(text);
    }
    for (auto _ : state) {
        auto view = std::make_unique<MarkdownView>();
        view->setText(text);
        layOut(*view);
        benchmark::DoNotOptimize(view->height());
        state.PauseTiming();
        view.reset();
        // Objects handed to deleteLater wait for an event loop; without this they would pile up
        // from one iteration to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkdownViewAlone)->Unit(benchmark::kMillisecond);

// The row of the 50 KB answer (argument 1) or of a one-line answer (argument 0: what the row adds).
void BM_AssistantRow(benchmark::State& state) {
    const QString text = state.range(0) != 0 ? bench::longAnswer(0) : QStringLiteral("Une ligne.");
    {
        MarkdownView warm;
        warm.setText(text);
        warm.setText(text + u' ');
        warm.setText(text);
    }
    // Index 1 is odd, hence an assistant message. The input is made once, outside the timed loop.
    const RowInput input = makeInput(makeMessage(1, text));
    for (auto _ : state) {
        auto row = std::make_unique<MessageRow>(services().catalog, services().toasts);
        row->setInput(input);
        layOut(*row);
        benchmark::DoNotOptimize(row->height());
        state.PauseTiming();
        row.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AssistantRow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before the QApplication exists, because it picks its platform when constructed; a value
    // from the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

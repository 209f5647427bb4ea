// The composer's command list per keystroke over a large owner: 2,000 models, 500 prompts, 50 presets
// and 30 tools, served by the in-process devserver; and the fuzzy scorer over 10,000 titles next to a
// case-folded substring scan of the same titles (the floor).
#include "DevServer.h"
#include "areas/GeneratedCatalogue.h"
#include "catalog/CatalogStore.h"
#include "catalog/FuzzyScore.h"
#include "catalog/SearchFolding.h"
#include "chat/ChatViewModel.h"
#include "chat/ComposerCommands.h"
#include "design/DesignTokens.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <string>

using namespace parlane;

namespace {

// Both calls answer through `done` before they return, with no issued endpoint and no
// capabilities, so whatever waits on them goes on at once and nothing is left pending.
class QuietEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// title() indexes this table modulo 16, so the number of entries and the 16 and 256 there must
// change together. Accents and capitals are mixed in so that the searches have folding to do.
const char* const words[] = {"Résumer", "texte",  "Traduire", "courriel", "réunion", "plan",
                             "Revue",   "code",   "rapport",  "Écrire",   "idées",   "liste",
                             "tâches",  "projet", "analyse",  "données"};

// Reads the index as base-16 digits, lowest first, one word per digit: 18 is 2 + 1 × 16, which
// gives "Traduire texte Résumer 18". The three words repeat after 4,096 indexes; the number at the
// end keeps every title distinct. The index must not be negative.
std::string title(int index) {
    return std::string(words[index % 16]) + " " + words[(index / 16) % 16] + " " + words[(index / 256) % 16] +
           " " + std::to_string(index);
}

// The text is spliced in without JSON escaping, which holds as long as the words and bodies
// contain no quote or backslash.
std::string promptsJson(int count) {
    std::string json = R"({"prompts":[)";
    for (int index = 0; index < count; ++index) {
        json += (index ? "," : "") + std::string(R"({"id":"p)") + std::to_string(index) + R"(","title":")" +
                title(index) + R"(","body":")" +
                (index % 3 == 0 ? "Réponds à {{sujet}} sur un ton {{ton}}."
                                : "Propose un plan détaillé en cinq points.") +
                R"("})";
    }
    return json + "]}";
}

std::string presetsJson(int count) {
    std::string json = R"({"presets":[)";
    for (int index = 0; index < count; ++index) {
        // 7 shares no factor with 16, so 16 presets in a row begin with 16 different words. Preset
        // 1 gets the title of prompt 7, so one query can match in both lists.
        json += (index ? "," : "") + std::string(R"({"id":"s)") + std::to_string(index) + R"(","name":")" +
                title(index * 7) + R"("})";
    }
    return json + "]}";
}

std::string settingsJson(int tools) {
    std::string json =
        R"({"settings":{},"tools":[{"name":"web_search"},{"name":"python"},{"name":"fetch_page"})";
    // Starts at 3 because three tools are already written above; 30 therefore adds outil_3 to
    // outil_29. A count below 3 still gives those three.
    for (int index = 3; index < tools; ++index) {
        json += R"(,{"name":"outil_)" + std::to_string(index) + R"("})";
    }
    return json + R"(],"integrations":{"tavily":true}})";
}

// Members are destroyed in reverse order, so the environment goes before the folder and the server
// it was opened on. Keep it declared after them.
struct Owner {
    devserver::DevServer server;
    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    QObject context;
    // Borrowed from the environment, and null until open() has got through its waits.
    ChatViewModel* chat = nullptr;

    bool open() {
        if (!server.start()) {
            return false;
        }
        LaunchOptions options;
        options.server = *ServerConfiguration::fromText(QString::fromStdString(server.baseUrl()));
        options.inMemory = true;
        options.dataDirectory = folder.path() + QStringLiteral("/data");
        AppEnvironment::Replacements replacements;
        replacements.watchNetwork = false;
        replacements.notificationEndpoint = [] { return std::make_unique<QuietEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        bool signedIn = false;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto) { signedIn = true; });
        if (!QTest::qWaitFor([&] { return signedIn; }, 20'000)) {
            return false;
        }
        // Scripted before the refreshes below, so that these generated bodies are what they fetch.
        server.state().script("/api/prompts", devserver::Fault::json(promptsJson(500)), -1);
        server.state().script("/api/presets", devserver::Fault::json(presetsJson(50)), -1);
        server.state().script("/api/settings", devserver::Fault::json(settingsJson(30)), -1);
        CatalogStore& catalog = environment->catalog();
        // The three refreshes are under way together and may finish in any order; the wait runs
        // the event loop until all have called back, or gives up after 20 s.
        int done = 0;
        catalog.refreshPrompts(&context, [&] { ++done; });
        catalog.refreshPresets(&context, [&] { ++done; });
        catalog.refreshSettings(&context, [&] { ++done; });
        if (!QTest::qWaitFor([&] { return done == 3; }, 20'000)) {
            return false;
        }
        // The models skip HTTP: the generated JSON is decoded and applied to the catalogue
        // directly. A body that fails to parse or decode becomes a default ModelCatalog.
        const std::string body = devserver::GeneratedCatalogue::json(2000);
        catalog.apply(
            ModelCatalog::decode(JSONValue::parse(QByteArray::fromStdString(body)).value_or(JSONValue()))
                .valueOr(ModelCatalog()));
        chat = &environment->chatModel(std::nullopt, QStringLiteral("bench"));
        // These counts repeat the arguments given to the JSON builders above; change both
        // together, or open() returns false and the benchmark is skipped.
        return catalog.prompts().size() == 500 && catalog.presets().size() == 50 &&
               catalog.settings().tools.size() == 30;
    }
};

const QStringList& keystrokes() {
    static const QStringList texts = {QString(),
                                      QStringLiteral("r"),
                                      QStringLiteral("ré"),
                                      QStringLiteral("rés"),
                                      QStringLiteral("résu"),
                                      QStringLiteral("résum"),
                                      QStringLiteral("résume"),
                                      QStringLiteral("résumer t"),
                                      QStringLiteral("p"),
                                      QStringLiteral("pl")};
    return texts;
}

void BM_ComposerCommandsPerKeystroke(benchmark::State& state) {
    // Opened before the loop, so the server, sign-in and loading stay out of the measured time.
    Owner owner;
    if (!owner.open()) {
        state.SkipWithError("the owner's data did not load");
        return;
    }
    int keystroke = 0;
    qsizetype entries = 0;
    for (auto _ : state) {
        // One iteration is one keystroke, cycling through the ten texts, so the reported time is a
        // mean over short and long queries.
        const QString& query = keystrokes()[keystroke++ % keystrokes().size()];
        const QList<ComposerCommand> built =
            composerCommands(ComposerTrigger::command(query), *owner.chat, owner.environment->catalog(),
                             owner.environment->api(), {});
        entries += built.size();
        benchmark::DoNotOptimize(built.size());
    }
    // kAvgIterations divides the sum by the iterations: the mean length of the list per keystroke.
    state.counters["entries"] = benchmark::Counter(double(entries), benchmark::Counter::kAvgIterations);
}

// Built once, on the first call, and shared by both title benchmarks so that they scan the same
// strings.
const QStringList& titles() {
    static const QStringList list = [] {
        QStringList made;
        for (int index = 0; index < 10'000; ++index) {
            made.append(QString::fromStdString(title(index)));
        }
        return made;
    }();
    return list;
}

void BM_FuzzyScoreTitles(benchmark::State& state) {
    const QString query = QStringLiteral("résu");
    for (auto _ : state) {
        int matched = 0;
        for (const QString& candidate : titles()) {
            matched += fuzzyScore(query, candidate).has_value() ? 1 : 0;
        }
        benchmark::DoNotOptimize(matched);
    }
    // Counts titles rather than passes, so the two title benchmarks can be compared by items per
    // second.
    state.SetItemsProcessed(state.iterations() * titles().size());
}

// The floor: fold the candidate the same way, then a plain substring search.
void BM_FoldedSubstringTitles(benchmark::State& state) {
    // The query is folded once, outside the measured loop; each title is folded inside it, on
    // every pass.
    const QString query = foldForSearch(u"résu");
    for (auto _ : state) {
        int matched = 0;
        for (const QString& candidate : titles()) {
            matched += foldForSearch(candidate).contains(query) ? 1 : 0;
        }
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(state.iterations() * titles().size());
}

} // namespace

BENCHMARK(BM_ComposerCommandsPerKeystroke)->Unit(benchmark::kMicrosecond);
// The time shown is for a whole pass over 10,000 titles: 1 ms means 100 ns a title.
BENCHMARK(BM_FuzzyScoreTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldedSubstringTitles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}

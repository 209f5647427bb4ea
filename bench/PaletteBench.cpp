// The command palette's list per keystroke over a large owner: 5,000 conversations, 2,000 models,
// 500 prompts and 100 projects, served by the in-process devserver; next to the floor, a bare
// fuzzyScore pass over the same conversation, project, prompt and action titles. Goal: under 5 ms a
// keystroke, within 1.5× of the floor.
#include "DevConversations.h"
#include "DevServer.h"
#include "areas/GeneratedCatalogue.h"
#include "catalog/CatalogStore.h"
#include "catalog/FuzzyScore.h"
#include "catalog/ModelQuery.h"
#include "chat/ConversationStore.h"
#include "design/DesignTokens.h"
#include "palette/PaletteActions.h"
#include "palette/PaletteSources.h"
#include "services/AppEnvironment.h"
#include "services/NotificationEndpoint.h"
#include "shell/WindowModel.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <string>

using namespace parlane;

namespace {

// Measures what one keystroke costs the palette, next to bare title scoring and the catalogue's
// own search. A single owner, opened on first use and shared by the benchmarks, holds the data:
// prompts and projects are fetched from a scripted in-process server, while conversations and
// models are decoded from generated JSON straight into the stores. Opening must finish before a
// loop starts, and a failed opening skips the benchmark. The loops walk the same list of queries,
// so their times can be compared. The notification endpoint used here answers at once with
// nothing.
class QuietEndpoint final : public NotificationEndpoint {
public:
    void notify(const Request&, std::function<void(std::optional<Issued>)> done) override {
        done(std::nullopt);
    }
    void capabilities(std::function<void(QStringList)> done) override { done({}); }
};

// Sixteen entries, the number title() wraps at; a change of length must be made there too. The
// queries in keystrokes() begin words found here, such as "Résumer" and "plan".
const char* const words[] = {"Résumer", "texte",  "Traduire", "courriel", "réunion", "plan",
                             "Revue",   "code",   "rapport",  "Écrire",   "idées",   "liste",
                             "tâches",  "projet", "analyse",  "données"};

// The first word changes with each index, the second every 16, and the number keeps titles
// distinct. Index 35 gives 35 % 16 = 3 and 35 / 16 = 2: "courriel Traduire 35".
std::string title(int index) {
    return std::string(words[index % 16]) + " " + words[(index / 16) % 16] + " " + std::to_string(index);
}

// Strings are pasted in without escaping, so keys, prefixes and words must hold no quote or
// backslash. Titles use three times the index: prompt 5 has the id "p5" and the title "données
// Résumer 15". As 3 and 16 share no factor, the first word still runs through the whole table.
std::string listJson(const char* key, const char* idPrefix, const char* nameKey, int count, bool bodies) {
    std::string json = std::string(R"({")") + key + R"(":[)";
    for (int index = 0; index < count; ++index) {
        json += (index ? "," : "") + std::string(R"({"id":")") + idPrefix + std::to_string(index) + R"(",")" +
                nameKey + R"(":")" + title(index * 3) + R"(")";
        // Prompts 0, 3, 6 and so on carry two placeholders in their body, the others none.
        if (bodies) {
            json += index % 3 == 0 ? R"(,"body":"Réponds à {{sujet}} sur un ton {{ton}}.")"
                                   : R"(,"body":"Propose un plan détaillé en cinq points.")";
        } else {
            json += R"(,"conversation_count":)" + std::to_string(index);
        }
        json += "}";
    }
    return json + "]}";
}

// The environment is given the server's address and a path inside the folder, so both are declared
// before it: they are built first and would be destroyed after it.
struct Owner {
    devserver::DevServer server;
    QTemporaryDir folder;
    std::unique_ptr<AppEnvironment> environment;
    WindowModel window;
    QObject context;

    // The steps depend on each other: the server must run before its address is read, sign-in
    // comes before the catalogue is fetched, and the lists are scripted before they are asked for.
    // The waits keep the event loop turning so that replies can arrive, for at most 20 and then 30
    // seconds.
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
        // A factory rather than an object: each call hands a new endpoint to its caller.
        replacements.notificationEndpoint = [] { return std::make_unique<QuietEndpoint>(); };
        environment = std::make_unique<AppEnvironment>(options, replacements);
        bool signedIn = false;
        environment->api().send({HTTPMethod::Post, QStringLiteral("/api/dev/sign-in")}, &context,
                                [&](auto) { signedIn = true; });
        if (!QTest::qWaitFor([&] { return signedIn; }, 20'000)) {
            return false;
        }
        server.state().script("/api/prompts",
                              devserver::Fault::json(listJson("prompts", "p", "title", 500, true)), -1);
        server.state().script("/api/projects",
                              devserver::Fault::json(listJson("projects", "proj", "name", 100, false)), -1);
        CatalogStore& catalog = environment->catalog();
        // Counts both refreshes, which may finish in either order.
        int done = 0;
        catalog.refreshPrompts(&context, [&] { ++done; });
        catalog.refreshProjects(&context, [&] { ++done; });
        if (!QTest::qWaitFor([&] { return done == 2; }, 30'000)) {
            return false;
        }
        // More than a list load brings: the generated conversations go straight into the store.
        devserver::DevConversations generated;
        generated.generate(5000);
        devserver::DevConversations::ListQuery every;
        // Zero asks for the whole list, not a page: the check at the end needs all 5,000.
        every.limit = 0;
        const JSONValue list =
            JSONValue::parse(QByteArray::fromStdString(generated.listJson(every))).value_or(JSONValue());
        for (const JSONValue& each :
             list.find(QStringLiteral("conversations"))->arrayValue().value_or(JSONValue::Array())) {
            environment->conversations().upsert(Conversation::decode(each).valueOr(Conversation()));
        }
        const std::string body = devserver::GeneratedCatalogue::json(2000);
        // JSON that fails to parse or decode ends as an empty catalogue instead of stopping here.
        catalog.apply(
            ModelCatalog::decode(JSONValue::parse(QByteArray::fromStdString(body)).value_or(JSONValue()))
                .valueOr(ModelCatalog()));
        // A fixed destination gives the palette the same window state on each run.
        window.setDestination(Destination::library(LibrarySection::usage));
        // 500 and 100 repeat the counts passed to listJson above and must change with them.
        // Conversations are only bounded from below, so extra ones in the store do no harm.
        return catalog.prompts().size() == 500 && catalog.projects().size() == 100 &&
               environment->conversations().items().size() >= 5000;
    }
    // Dereferences the environment, so it may be called only once open() has made it.
    PaletteContext palette() { return PaletteContext{window, *environment, nullptr}; }
};

// Two words typed letter by letter: five queries from "r" to "résum", then four from "p" to
// "plan". The list is built once, so the loops do not pay for making the strings.
const QStringList& keystrokes() {
    static const QStringList texts = {
        QStringLiteral("r"),    QStringLiteral("ré"),    QStringLiteral("rés"),
        QStringLiteral("résu"), QStringLiteral("résum"), QStringLiteral("p"),
        QStringLiteral("pl"),   QStringLiteral("pla"),   QStringLiteral("plan")};
    return texts;
}

// Opened once for both benchmarks; null when the data did not load.
Owner* owner() {
    // The result is kept even when null, so a failed opening is not tried again and its waits are
    // not repeated for the next benchmark.
    static Owner* opened = [] {
        auto* made = new Owner;
        return made->open() ? made : nullptr;
    }();
    return opened;
}

void BM_PaletteItemsPerKeystroke(benchmark::State& state) {
    if (owner() == nullptr) {
        state.SkipWithError("the owner's data did not load");
        return;
    }
    int keystroke = 0;
    qsizetype entries = 0;
    for (auto _ : state) {
        // The tenth iteration returns to the first query (9 % 9 = 0), so the reported time is an
        // average over the nine, not the cost of one of them.
        const QString& query = keystrokes()[keystroke++ % keystrokes().size()];
        const QList<PaletteItem> built = buildPaletteItems(query, owner()->palette());
        entries += built.size();
        benchmark::DoNotOptimize(built.size());
    }
    state.counters["conversations"] = double(owner()->environment->conversations().items().size());
    // Divided by the iterations when reported: 450 entries over 9 iterations show as 50.
    state.counters["entries"] = benchmark::Counter(double(entries), benchmark::Counter::kAvgIterations);
}

// The floor: one fuzzyScore per title the palette ranks (actions, settings, projects, prompts and
// conversations), nothing built, nothing kept.
void BM_FuzzyScoreSameTitles(benchmark::State& state) {
    if (owner() == nullptr) {
        state.SkipWithError("the owner's data did not load");
        return;
    }
    QStringList titles;
    for (const PaletteItem& action : paletteActions(owner()->palette())) {
        titles.append(action.title);
    }
    // The settings entries are represented by seven copies of one title.
    for (int tab = 0; tab < 7; ++tab) {
        titles.append(QStringLiteral("Réglages : Général"));
    }
    for (const Project& project : owner()->environment->catalog().projects()) {
        // Scored with the words around the project's name, so the candidate is longer than the
        // name alone.
        titles.append(QStringLiteral("Nouvelle conversation dans « ") + project.name + QStringLiteral(" »"));
    }
    for (const Prompt& prompt : owner()->environment->catalog().prompts()) {
        titles.append(prompt.title);
    }
    for (const Conversation& conversation : owner()->environment->conversations().items()) {
        titles.append(conversation.title);
    }
    int keystroke = 0;
    for (auto _ : state) {
        const QString& query = keystrokes()[keystroke++ % keystrokes().size()];
        int matched = 0;
        for (const QString& candidate : titles) {
            matched += fuzzyScore(query, candidate).has_value() ? 1 : 0;
        }
        // Using the count keeps the compiler from dropping the scoring as dead work.
        benchmark::DoNotOptimize(matched);
    }
    // At least 5,607 (7 settings, 100 projects, 500 prompts, 5,000 conversations) plus the
    // actions.
    state.counters["titles"] = double(titles.size());
}

// The catalogue's own search for the same keystrokes, which the palette's model group runs.
void BM_CatalogSearchSameKeystrokes(benchmark::State& state) {
    if (owner() == nullptr) {
        state.SkipWithError("the owner's data did not load");
        return;
    }
    int keystroke = 0;
    for (auto _ : state) {
        // Only the text is set, so the search runs with the query's other fields at their
        // defaults.
        ModelQuery query;
        query.text = keystrokes()[keystroke++ % keystrokes().size()];
        benchmark::DoNotOptimize(owner()->environment->catalog().index().search(query).size());
    }
}

} // namespace

BENCHMARK(BM_PaletteItemsPerKeystroke)->Unit(benchmark::kMillisecond);
// The yardstick for the line above: 3 ms for the palette over 2.4 ms here is a ratio of 1.25,
// within the goal of 1.5.
BENCHMARK(BM_FuzzyScoreSameTitles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogSearchSameKeystrokes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}

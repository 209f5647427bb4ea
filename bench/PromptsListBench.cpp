// The prompts screen over 2,000 prompts: one keystroke's filtering and sorting of the prepared list
// (goal: under 5 ms), preparing the list after a load, and the lazily built list's first paint (the
// display order, then the cards near the viewport made, measured and painted; goal: under 100 ms).
#include "design/DesignTokens.h"
#include "library/LazyCardList.h"
#include "library/PromptListing.h"
#include "library/PromptRow.h"
#include "support/WidgetBenchMain.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;
using namespace Qt::StringLiterals;

// Times three steps of the prompts screen separately, over one shared list of generated prompts. A
// PromptListing is prepared from that list, its filtered() gives indices into the listing in
// display order, and the paint benchmark turns those into card ids and rows. The keystroke and
// paint benchmarks prepare their listing before the timed loop, which keeps that cost out of their
// figures.
constexpr int promptCount = 2000;

QList<Prompt> generatedPrompts() {
    const QStringList tags{u"écriture"_s, u"code"_s, u"résumé"_s, u"traduction"_s, u"travail"_s,
                           u"courriel"_s, u"idées"_s, u"plan"_s,   u"revue"_s,      u"café"_s};
    QList<Prompt> prompts;
    prompts.reserve(promptCount);
    for (int index = 0; index < promptCount; ++index) {
        Prompt prompt;
        prompt.id = u"prompt_%1"_s.arg(index);
        prompt.title = u"Prompt %1 — %2"_s.arg(index).arg(tags[index % tags.size()]);
        prompt.body = u"Rédige un texte élégant sur {{sujet}} pour le café du matin, numéro %1. "_s.arg(index)
                          .repeated(1 + index % 5);
        // Zero to three tags, taken three places apart among the ten, so none repeats within a
        // prompt: index 7 gets plan, écriture and traduction. In all, 400 prompts carry "code",
        // the tag the keystroke benchmark filters by.
        for (int tag = 0; tag < index % 4; ++tag) {
            prompt.tags.append(tags[(index + tag * 3) % tags.size()]);
        }
        prompt.favorite = index % 17 == 0;
        // 7919 leaves 39 when divided by 40, so the counts run 0, 39, 38 and so on, and 50 prompts
        // share each value.
        prompt.useCount = (index * 7919) % 40;
        prompts.append(prompt);
    }
    return prompts;
}

const QList<Prompt>& prompts() {
    static const QList<Prompt> list = generatedPrompts();
    return list;
}

void BM_PrepareList(benchmark::State& state) {
    for (auto _ : state) {
        PromptListing listing(prompts());
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(BM_PrepareList)->Unit(benchmark::kMillisecond);

// The search field's texts as typed, one per keystroke, with and without a tag.
void BM_KeystrokeFilterAndSort(benchmark::State& state) {
    const PromptListing listing(prompts());
    const QStringList typed{u"c"_s, u"ca"_s, u"caf"_s, u"cafe"_s, u"cafe "_s, u"cafe d"_s, u"CAFÉ DU"_s, u""_s};
    const std::optional<QString> tag = state.range(0) ? std::optional<QString>(u"code"_s) : std::nullopt;
    qsizetype step = 0;
    for (auto _ : state) {
        // Takes the eight texts in turn, so the reported time is a mean over short, long and empty
        // searches.
        const QList<qsizetype> shown = listing.filtered(typed[step++ % typed.size()], tag);
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(BM_KeystrokeFilterAndSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ListFirstPaint(benchmark::State& state) {
    const PromptListing listing(prompts());
    QImage frame(980, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        LazyCardList list(150);
        list.resize(980, 720);
        const QList<qsizetype> order = listing.filtered({}, std::nullopt);
        QStringList ids;
        ids.reserve(order.size());
        for (const qsizetype index : order) {
            ids.append(listing.prompts()[index].id);
        }
        // A row is a position in the display order, and order maps it back to a prompt: if order
        // begins 4, 0, row 0 builds prompt 4. The callback holds order and listing by reference,
        // so it may run only while both exist.
        list.setRows(ids, [&](qsizetype row, QWidget* parent) -> QWidget* {
            return new PromptRow(listing.prompts()[order[row]], std::nullopt, {}, QDateTime::currentDateTimeUtc(),
                                 parent);
        });
        // The image is reused, so the previous pass's picture is cleared first.
        frame.fill(Qt::transparent);
        list.render(&frame);
        state.counters["cards"] = double(list.cards().size());
    }
}
BENCHMARK(BM_ListFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return parlane::bench::runWidgetBenchmarks(argc, argv);
}

// The context panel's pure rules: its texts, the gauge's fill, the last answer's cost row and
// parameters.
#include "panels/ContextTexts.h"
#include "models/JSONValue.h"
#include "panels/ContextGauge.h"
#include "panels/LastAnswerSection.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Calls the functions behind the context panel's texts, gauge and last answer directly and
// compares the exact French text, width, colour or set of facts they give. Most checks are tables
// run in a loop, with the expected value naming the case that failed where it helps. No panel or
// server takes part, so a wrong wording or threshold shows here without a load to wait for. The
// no-break space groups the digits of whole numbers, so 1234 reads as 1, this character, then 234.
const QString nbsp = QStringLiteral("\u00A0");

TEST(ContextTexts, MessageCountsAreSingularBelowTwoAndTheTotalStandsAloneWithoutBothCounts) {
    // Zero takes the singular as in French: 0 question. When either count is absent the breakdown
    // is dropped whole, so 1234 messages with 3 answers and no question count give the total
    // alone.
    const struct {
        ContextReport::MessageCounts counts;
        QString expected;
    } cases[] = {
        {{12, 6, 5}, QStringLiteral("12 · 6 questions, 5 réponses")},
        {{2, 1, 1}, QStringLiteral("2 · 1 question, 1 réponse")},
        {{0, 0, 0}, QStringLiteral("0 · 0 question, 0 réponse")},
        {{1234, std::nullopt, 3}, QStringLiteral("1") + nbsp + QStringLiteral("234")},
        {{7, 4, std::nullopt}, QStringLiteral("7")},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ContextTexts::messagesValue(row.counts), row.expected) << row.expected.toStdString();
    }
}

TEST(ContextTexts, FileDetailsLeaveOutWhatIsUnknown) {
    // The arguments follow the order in which the details are written: size, pages, characters,
    // tokens.
    const auto file = [](std::optional<qint64> size, std::optional<qint64> pages, std::optional<qint64> chars,
                         std::optional<qint64> tokens) {
        ContextReport::File made;
        made.sizeBytes = size;
        made.pageCount = pages;
        made.chars = chars;
        made.tokens = tokens;
        return made;
    };
    // Sizes are divided by 1024: 2,457,600 bytes are 2.34 Mo, written 2.3, and 812 stays in bytes.
    // Tokens are shortened from the thousands, 5,400 to 5.4k, while characters keep all their
    // digits. With nothing known the detail is empty, not a dash.
    const struct {
        ContextReport::File file;
        QString expected;
    } cases[] = {
        {file(2'457'600, 18, 21'600, 5'400),
         QStringLiteral("2.3 Mo · 18 p. · 21") + nbsp + QStringLiteral("600 car. · ≈ 5.4k jetons")},
        {file(std::nullopt, std::nullopt, std::nullopt, 210), QStringLiteral("≈ 210 jetons")},
        {file(std::nullopt, std::nullopt, std::nullopt, std::nullopt), QString()},
        {file(812, std::nullopt, std::nullopt, std::nullopt), QStringLiteral("812 o")},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ContextTexts::fileDetail(row.file), row.expected) << row.expected.toStdString();
    }
}

TEST(ContextTexts, AbsentFiguresReadAsADashAndEstimatesAsApproximations) {
    // Absent and zero are kept apart: a missing figure is a dash, a known zero is 0.
    EXPECT_EQ(ContextTexts::figure(std::nullopt), "—");
    EXPECT_EQ(ContextTexts::figure(0), "0");
    EXPECT_EQ(ContextTexts::tokensValue(std::nullopt), "—");
    EXPECT_EQ(ContextTexts::tokensValue(128'000),
              QStringLiteral("128") + nbsp + QStringLiteral("000 jetons"));
    EXPECT_EQ(ContextTexts::estimateHeadline(std::nullopt), "≈ —");
    EXPECT_EQ(ContextTexts::estimateHeadline(2'300), QStringLiteral("≈ 2") + nbsp + QStringLiteral("300"));
    // The window is shortened to 128k in this note, whereas tokensValue above writes the same
    // number in full.
    EXPECT_EQ(ContextTexts::windowNote(128'000), "de la fenêtre de 128k jetons");
    EXPECT_EQ(ContextTexts::imagesValue(3), "3 (non comptées)");
    EXPECT_EQ(ContextTexts::countedTitle(QStringLiteral("Artefacts"), 3), "Artefacts (3)");
    // Small amounts keep the decimals they need; rounded to two, this one would read as nothing.
    EXPECT_EQ(ContextTexts::costValue(0.0042), "0.0042 $");
    EXPECT_EQ(ContextTexts::costValue(std::nullopt), "—");
    // A default record has neither a source nor a time, so its note is empty. The time is then
    // added, and after it the source, to see that the separator appears when both parts are there.
    ContextReport::Measured measured;
    EXPECT_EQ(ContextTexts::measuredNote(measured), "");
    measured.at = QDateTime::fromSecsSinceEpoch(1'718'000'000, Qt::UTC);
    EXPECT_FALSE(ContextTexts::measuredNote(measured).contains(QStringLiteral(" · ")));
    measured.source = QStringLiteral("provider");
    EXPECT_TRUE(
        ContextTexts::measuredNote(measured).startsWith(QStringLiteral("Rapporté par le fournisseur · ")));
}

// The server names its sources with internal words; the notes say them in French.
TEST(ContextTexts, SourcesReadInFrench) {
    // The match is case-sensitive, so Ledger isn't ledger and falls to the general label. A
    // qualifier in brackets is kept after the known tokenizer but dropped after an unknown source.
    // An empty source counts as absent and gives no label at all.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("tokenizer"), QStringLiteral("Compté par le tokeniseur")},
        {QStringLiteral("tokenizer (cl100k)"), QStringLiteral("Compté par le tokeniseur (cl100k)")},
        {QStringLiteral("provider"), QStringLiteral("Rapporté par le fournisseur")},
        {QStringLiteral("ledger"), QStringLiteral("D'après le relevé des coûts")},
        {QStringLiteral("Ledger"), QStringLiteral("Autre source")},
        {QStringLiteral("heuristic"), QStringLiteral("Autre source")},
        {QStringLiteral("heuristic (v2)"), QStringLiteral("Autre source")},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [source, label] : cases) {
        EXPECT_EQ(ContextTexts::sourceLabel(source), label) << source.value_or("<absent>").toStdString();
    }
}

TEST(ContextGauge, TheFillShowsAStubTurnsWarnAt75AndDangerAt90) {
    // Both thresholds are inclusive: 74.9 is still accent and 75 is warn, 89.9 is warn and 90 is
    // danger. A fill of 0.5 % would be 1 px and is drawn as 4, negative and absent percentages
    // draw nothing, and 150 stops at the bar's full 200 px.
    const struct {
        std::optional<double> percent;
        qreal width; // in a 200 px bar
        ColorRole color;
    } cases[] = {
        {std::nullopt, 0, ColorRole::accent}, {0, 0, ColorRole::accent},
        {-5, 0, ColorRole::accent},           {0.5, 4, ColorRole::accent},
        {50, 100, ColorRole::accent},         {74.9, 149.8, ColorRole::accent},
        {75, 150, ColorRole::warn},           {89.9, 179.8, ColorRole::warn},
        {90, 180, ColorRole::danger},         {150, 200, ColorRole::danger},
    };
    for (const auto& row : cases) {
        const qreal fraction = ContextTexts::gaugeFraction(row.percent);
        EXPECT_NEAR(ContextGauge::fillWidth(fraction, 200), row.width, 1e-9) << row.percent.value_or(-1);
        // An empty bar has no visible colour, so the colour column is not compared for the rows
        // whose fraction is 0.
        if (fraction > 0) {
            EXPECT_EQ(ContextGauge::fillColor(fraction), row.color) << row.percent.value_or(-1);
        }
    }
    EXPECT_EQ(ContextTexts::gaugeAccessibleLabel(std::nullopt), "Estimation : — de la fenêtre de contexte");
}

TEST(LastAnswerCost, TheLabelSaysBilledOrEstimatedAndLocalModelsCostNothing) {
    const auto answer = [](std::optional<QString> model, std::optional<double> cost,
                           std::optional<bool> exact, std::optional<TokenUsage> usage) {
        Message message;
        message.modelId = std::move(model);
        message.costUsd = cost;
        message.exactCost = exact;
        message.usage = std::move(usage);
        return message;
    };
    // This usage carries a cost of its own, which is enough to call the answer billed; the plain
    // one below differs by that member alone.
    const TokenUsage billedUsage{.input = 10, .output = 20, .costUsd = 0.002};
    const TokenUsage plainUsage{.input = 10, .output = 20};
    // A local model comes first and reads as free even with a cost of 0.5 recorded. Otherwise the
    // message needs its own cost, or there is no row, as in the last case. The label says billed
    // when the cost is exact or the usage has a cost, and estimated in the other cases. The amount
    // is the message's: 0.0012, not the usage's 0.002.
    const struct {
        Message message;
        std::optional<std::pair<QString, QString>> expected;
    } cases[] = {
        {answer(QStringLiteral("local:qwen"), 0.5, true, billedUsage),
         std::pair(QStringLiteral("Coût"), QStringLiteral("local · 0 $"))},
        {answer(QStringLiteral("local:qwen"), std::nullopt, std::nullopt, std::nullopt),
         std::pair(QStringLiteral("Coût"), QStringLiteral("local · 0 $"))},
        {answer(QStringLiteral("gpt-4o"), 0.0012, true, std::nullopt),
         std::pair(QStringLiteral("Coût facturé"), QStringLiteral("0.0012 $"))},
        {answer(QStringLiteral("gpt-4o"), 0.0012, false, billedUsage),
         std::pair(QStringLiteral("Coût facturé"), QStringLiteral("0.0012 $"))},
        {answer(QStringLiteral("gpt-4o"), 0.25, false, plainUsage),
         std::pair(QStringLiteral("Coût estimé"), QStringLiteral("0.25 $"))},
        {answer(std::nullopt, 0.25, std::nullopt, std::nullopt),
         std::pair(QStringLiteral("Coût estimé"), QStringLiteral("0.25 $"))},
        {answer(QStringLiteral("gpt-4o"), std::nullopt, true, billedUsage), std::nullopt},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ContextTexts::answerCostRow(row.message), row.expected);
    }
}

TEST(LastAnswerFacts, ParametersReadFromTheSettingsAndATextChangeKeepsTheFacts) {
    Message message;
    message.modelId = QStringLiteral("gpt-4o");
    // The keys are out of alphabetical order on purpose of the check below, both among the
    // parameters and inside the object in stop.
    message.settings =
        JSONValue::parse(R"({"applied":{"applied":{"temperature":0.7,"effort":"high",)"
                         R"("stop":["a/b",{"z":1,"a":null}]},)"
                         R"("ignored":[{"param":"top_k","requested":40,"reason":"Non pris en charge."}]}})");
    const LastAnswerSection::Facts facts = LastAnswerSection::Facts::of(message);
    ASSERT_TRUE(facts.parameters);
    QStringList keys;
    QStringList values;
    for (auto entry = facts.parameters->applied.begin(); entry != facts.parameters->applied.end(); ++entry) {
        keys.append(entry.key());
        values.append(ContextTexts::parameterValue(entry.value()));
    }
    // Keys come out sorted, so the same settings read the same whatever order the server sent them
    // in.
    EXPECT_EQ(keys, QStringList({"effort", "stop", "temperature"}));
    // A plain string is shown without quotes. A list is shown as compact JSON, its slash left
    // unescaped and the keys of its inner object sorted, so z, a becomes a, z.
    EXPECT_EQ(values, QStringList({"high", R"(["a/b",{"a":null,"z":1}])", "0.7"}));
    ASSERT_EQ(facts.parameters->ignored.size(), 1);
    EXPECT_EQ(facts.parameters->ignored[0].param, "top_k");

    message.text = QStringLiteral("Une réponse qui grandit");
    // Equal facts are what lets a growing answer leave its section alone; a new timing, below,
    // must make them differ.
    EXPECT_EQ(LastAnswerSection::Facts::of(message), facts);
    message.ttftMs = 120;
    EXPECT_NE(LastAnswerSection::Facts::of(message), facts);
}

} // namespace

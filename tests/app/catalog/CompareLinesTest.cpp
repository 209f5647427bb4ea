// The comparison table's rows: which rows show, their texts, and which figures are highlighted.
#include "catalog/CompareLines.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Decodes short JSON texts into models, builds the comparison lines from them and picks out one
// line by its label. A line holds one text per model, in the order the models were given, and its
// best set holds indices into those texts. JSON that does not parse falls back to an empty value,
// and a model that does not decode to a default one, so a mistyped fixture shows up as wrong texts
// in a row rather than as a decoding error.
AIModel modelFrom(const QString& text) {
    return AIModel::decode(JSONValue::parse(text.toUtf8()).value_or(JSONValue())).valueOr(AIModel());
}

// Returns the first line with this label, or nullopt, which lets a test tell a row that was left
// out from a row full of dashes.
std::optional<CompareLine> lineOf(const QList<CompareLine>& lines, const QString& label) {
    for (const CompareLine& line : lines) {
        if (line.label == label) {
            return line;
        }
    }
    return std::nullopt;
}

} // namespace

TEST(CompareLines, NumericHighlights) {
    // A highlight needs at least two figures that differ: 128k twice, or 128k beside a dash, marks
    // nothing, while 3, 3 and 15 mark both threes. In the variable case the output price of -1
    // turns the input price text into "variable" too, although input is 2, so index 1 alone is
    // best. A quality of 1e300 is treated as absent, which leaves 80 as a lone figure with no
    // highlight.
    const struct {
        const char* name;
        QList<const char*> models;
        QString label;
        QStringList values;
        QSet<int> best;
    } cases[] = {
        {"equal contexts",
         {R"({"id":"a","contextWindow":128000})", R"({"id":"b","contextWindow":128000})"},
         u"Fenêtre de contexte"_s,
         {u"128k"_s, u"128k"_s},
         {}},
        {"one figure",
         {R"({"id":"a","contextWindow":128000})", R"({"id":"b"})"},
         u"Fenêtre de contexte"_s,
         {u"128k"_s, u"—"_s},
         {}},
        {"ties all best",
         {R"({"id":"a","pricing":{"input":3}})", R"({"id":"b","pricing":{"input":3}})",
          R"({"id":"c","pricing":{"input":15}})"},
         u"Prix d'entrée / M"_s,
         {u"3 $"_s, u"3 $"_s, u"15 $"_s},
         {0, 1}},
        {"variable never best",
         {R"({"id":"a","pricing":{"input":2,"output":-1}})", R"({"id":"b","pricing":{"input":2}})",
          R"({"id":"c","pricing":{"input":5}})"},
         u"Prix d'entrée / M"_s,
         {u"variable"_s, u"2 $"_s, u"5 $"_s},
         {1}},
        {"free is best",
         {R"({"id":"a","pricing":{"output":0}})", R"({"id":"b","pricing":{"output":4}})"},
         u"Prix de sortie / M"_s,
         {u"0 $"_s, u"4 $"_s},
         {0}},
        {"quality halves away from zero",
         {R"({"id":"a","benchmark":{"qualityScore":87.5}})",
          R"({"id":"b","benchmark":{"qualityScore":86.5}})"},
         u"Banc local · qualité"_s,
         {u"88 %"_s, u"87 %"_s},
         {0}},
        {"a 1e300 quality is absent",
         {R"({"id":"a","benchmark":{"qualityScore":1e300}})",
          R"({"id":"b","benchmark":{"qualityScore":80}})"},
         u"Banc local · qualité"_s,
         {u"—"_s, u"80 %"_s},
         {}},
        {"lower delay best",
         {R"({"id":"a","benchmark":{"p50TtftMs":300}})", R"({"id":"b","benchmark":{"p50TtftMs":1499.5}})"},
         u"Banc local · premier jeton (p50)"_s,
         {u"300 ms"_s, u"1.5 s"_s},
         {0}},
    };
    for (const auto& test : cases) {
        QList<AIModel> models;
        for (const char* json : test.models) {
            models.append(modelFrom(QString::fromUtf8(json)));
        }
        // With nullopt as the default model's id, no model is marked as the default.
        const std::optional<CompareLine> line = lineOf(compareLines(models, std::nullopt), test.label);
        ASSERT_TRUE(line) << test.name;
        // The quality case pins the rounding: 87.5 and 86.5 give 88 and 87, where rounding halves
        // to even would give 88 and 86.
        EXPECT_EQ(line->values, test.values) << test.name;
        EXPECT_EQ(line->best, test.best) << test.name;
        EXPECT_FALSE(line->mono) << test.name;
    }
}

TEST(CompareLines, TextRowsAndAbsentRows) {
    const QList<AIModel> models = {
        modelFrom(
            uR"({"id":"a","status":"verified","pricing":{"tiers":[{}]},"capabilities":{"audioOutput":true,
            "vision":true},"categories":["free","weird"],"catalog":{"inputModalities":["text","video"],
            "reasoning":{"efforts":[]},"benchmarks":{"available":["speed_index","__x","___"]}}})"_s),
        modelFrom(uR"({"id":"b","status":"catalog","pricing":{"tiers":[{},{},{}]},
            "capabilities":{"effortLevels":["high","xhigh"]}})"_s),
        modelFrom(uR"({"id":"c","pricing":{"tiers":[]}})"_s),
    };
    const QList<CompareLine> lines = compareLines(models, u"a"_s);
    const auto values = [&](const QString& label) {
        const std::optional<CompareLine> line = lineOf(lines, label);
        // An empty list stands for a missing row and so never equals an expected row of three
        // texts.
        return line ? line->values : QStringList();
    };
    // The suffix goes to the model whose id was passed as the second argument, here a.
    EXPECT_TRUE(values(u"Statut"_s).first().endsWith(u" · défaut"_s));
    EXPECT_FALSE(values(u"Statut"_s)[1].endsWith(u" · défaut"_s));
    // The count is the length of the tiers array: one entry takes the singular, three the plural,
    // and an empty array reads as no value.
    EXPECT_EQ(values(u"Paliers de prix"_s), (QStringList{u"1 palier selon la taille du prompt"_s,
                                                         u"3 paliers selon la taille du prompt"_s, u"—"_s}));
    EXPECT_EQ(values(u"Capacités"_s), (QStringList{u"Vision, Sortie audio"_s, u"—"_s, u"—"_s}));
    EXPECT_EQ(values(u"Catégories"_s), (QStringList{u"Gratuit, Weird"_s, u"—"_s, u"—"_s}));
    EXPECT_EQ(values(u"Entrées"_s), (QStringList{u"texte, vidéo"_s, u"—"_s, u"—"_s}));
    // An empty catalogue effort list wins over the capabilities' levels.
    EXPECT_EQ(values(u"Efforts de raisonnement"_s), (QStringList{u"—"_s, u"élevé, très élevé"_s, u"—"_s}));
    // None of the three has bench figures; b alone has the catalog status, and it gets the
    // untested text where the others get a dash.
    EXPECT_EQ(values(u"Banc local · tests"_s), (QStringList{u"—"_s, u"non testé par le banc"_s, u"—"_s}));
    // The title of "___" is empty but is still joined to the others, which is why the text ends
    // with a comma and a space.
    EXPECT_EQ(values(u"Bancs tiers disponibles"_s), (QStringList{u"Speed Index, X, "_s, u"—"_s, u"—"_s}));
    const std::optional<CompareLine> id = lineOf(lines, u"Identifiant"_s);
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->mono);
    EXPECT_TRUE(id->best.isEmpty());

    // Rows no model has a value for are left out, and the rest keep their order.
    for (const QString& absent :
         {u"Entrée en cache / M"_s, u"Sorties"_s, u"Banc local · qualité"_s, u"Fenêtre de contexte"_s}) {
        EXPECT_FALSE(lineOf(lines, absent)) << absent.toStdString();
    }
    EXPECT_EQ(lines.first().label, u"Fabricant"_s);
    EXPECT_EQ(lines.last().label, u"Identifiant"_s);
    EXPECT_TRUE(compareLines({}, std::nullopt).isEmpty());
}

TEST(CompareLines, WidthsAndTitles) {
    // Each model adds 196 to a base of 226: two give 226 + 392 = 618 and four give 1010. Five
    // would reach 1206, but the width stops at 1010.
    EXPECT_EQ(compareWidth(0), 178 + 48);
    EXPECT_EQ(compareWidth(2), 618);
    EXPECT_EQ(compareWidth(4), 1010);
    EXPECT_EQ(compareWidth(5), 1010);
    EXPECT_EQ(compareSourceTitle(u"speed_index"_s), u"Speed Index"_s);
    EXPECT_EQ(compareSourceTitle(u"__x"_s), u"X"_s);
    EXPECT_EQ(compareSourceTitle(u"___"_s), QString());
}

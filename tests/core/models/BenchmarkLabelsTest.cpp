// The labels of the model detail's benchmark blocks, and the character cut of the speech and route
// suggestion texts.
#include "models/BenchmarkLabels.h"
#include "models/CharacterCut.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

TEST(BenchmarkLabels, LabelsNamesAndKeys) {
    const std::pair<QString, QString> labels[] = {
        {u"intelligence_index"_s, u"Intelligence"_s},
        {u"math_500"_s, u"Math 500"_s},
        {u"coding_index"_s, u"Coding"_s},
        {u"gpqa"_s, u"Gpqa"_s},
        {u"_index"_s, u""_s},
        {u""_s, u""_s},
        {u"élo_brut"_s, u"Élo brut"_s},
    };
    for (const auto& [name, label] : labels) {
        EXPECT_EQ(benchmarkLabel(name), label) << name.toStdString();
    }
    const std::pair<QString, QString> keys[] = {
        {u"artificial_analysis"_s, u"Artificial Analysis"_s},
        {u"__x__y"_s, u"X Y"_s},
        {u"lmArena"_s, u"LmArena"_s},
        {u"___"_s, u""_s},
        {u""_s, u""_s},
        {u"a_bC"_s, u"A BC"_s},
    };
    for (const auto& [key, title] : keys) {
        EXPECT_EQ(titleCasedKey(key), title) << key.toStdString();
    }
}

TEST(BenchmarkLabels, OrdersByCodePointsAfterComposition) {
    EXPECT_TRUE(benchmarkNameLess(u"Zeta"_s, u"alpha"_s));
    EXPECT_TRUE(benchmarkNameLess(u"9"_s, u"A"_s));
    // "é" composed and decomposed are the same name.
    EXPECT_FALSE(benchmarkNameLess(u"\u00e9"_s, u"e\u0301"_s));
    EXPECT_FALSE(benchmarkNameLess(u"e\u0301"_s, u"\u00e9"_s));
    // A character beyond the basic plane sorts after U+FFFD, unlike its UTF-16 code units.
    EXPECT_TRUE(benchmarkNameLess(u"\ufffd"_s, u"\U0001F600"_s));
}

TEST(CharacterCut, NeverSplitsACharacter) {
    const QString flag = u"\U0001F1E8\U0001F1E6"_s; // one character, four code units
    struct Case {
        QString text;
        qsizetype count;
        QString expected;
    };
    const Case cases[] = {
        {u"abcdef"_s, 3, u"abc"_s},
        {u"abc"_s, 3, u"abc"_s},
        {u"ab"_s, 3, u"ab"_s},
        {u"e\u0301e\u0301e\u0301"_s, 2, u"e\u0301e\u0301"_s},
        {flag + flag + flag, 2, flag + flag},
        {u"a"_s + flag, 1, u"a"_s},
        {u""_s, 0, u""_s},
        // Long texts: characters of many code units (past the first look at the beginning), a flag
        // that straddles where that look ends.
        {u"e"_s + QString(200, u'\u0301') + u"xyz"_s + QString(100, u'a'), 2,
         u"e"_s + QString(200, u'\u0301') + u"x"_s},
        {u"e"_s + QString(20, u'\u0301') + flag + QString(200, u'z'), 2,
         u"e"_s + QString(20, u'\u0301') + flag},
        {QString(1000, u'a'), 200, QString(200, u'a')},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(leadingCharacters(row.text, row.count), row.expected) << row.text.toStdString();
    }
}

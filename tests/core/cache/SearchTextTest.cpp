// SearchText: the owner's search text turned into bound values that match it literally.
#include "cache/SearchText.h"

#include <gtest/gtest.h>

using namespace parlane;

// Compares strings in and out, with no database opened. The text serves two kinds of search:
// likePattern keeps it whole and escapes it, while fullTextMatch gives the terms that tokens
// finds, quoted and starred. For "l'été 2024" these are l, été and 2024.
TEST(SearchText, TrimsSpacesAndTabsButNotLineBreaks) {
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"  50%_off\\  ", u"50%_off\\"},
        {u"\t\u00a0\u2003mot\u202f", u"mot"},
        {u"\nmot\n", u"\nmot\n"},
        {u"   ", u""},
        {u"a b", u"a b"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(SearchText::trimmed(row.text), QString::fromUtf16(row.expected))
            << QString::fromUtf16(row.text).toStdString();
    }
}

TEST(SearchText, LikePatternEscapesEveryWildcard) {
    // Each %, _ and backslash of the text gets a backslash before it; the outer two % stay bare
    // and match anything around the text.
    EXPECT_EQ(SearchText::likePattern(u"50%_off\\"), QStringLiteral("%50\\%\\_off\\\\%"));
    EXPECT_EQ(SearchText::likePattern(u""), QStringLiteral("%%"));
}

TEST(SearchText, TokensAreRunsOfLettersAndNumbers) {
    // Quotes, colons, stars and carets only separate, and words such as AND or NEAR are plain
    // tokens. The bold letters are surrogate pairs, so they must be classed by whole code point.
    const struct {
        const char16_t* text;
        QStringList expected;
    } cases[] = {
        {u"l'été 2024", {QStringLiteral("l"), QStringLiteral("été"), QStringLiteral("2024")}},
        {u"\"AND\" OR NOT", {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT")}},
        {u"text:réponse* ^x NEAR(a b)",
         {QStringLiteral("text"), QStringLiteral("réponse"), QStringLiteral("x"), QStringLiteral("NEAR"),
          QStringLiteral("a"), QStringLiteral("b")}},
        {u"?!…", {}},
        {u"𝐀𝐁 c", {QStringLiteral("𝐀𝐁"), QStringLiteral("c")}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(SearchText::tokens(row.text), row.expected) << QString::fromUtf16(row.text).toStdString();
    }
}

TEST(SearchText, FullTextMatchQuotesEveryTermAsAPrefix) {
    EXPECT_EQ(SearchText::fullTextMatch(u"l'été 2024"), QStringLiteral("\"l\"* \"été\"* \"2024\"*"));
    // Inside quotes, OR is a word to look for and not the FTS5 operator.
    EXPECT_EQ(SearchText::fullTextMatch(u"\"a\" OR b"), QStringLiteral("\"a\"* \"OR\"* \"b\"*"));
    // With no token there is nothing to quote, so the result is empty.
    EXPECT_EQ(SearchText::fullTextMatch(u" -*- "), QString());
}

// The editors' text rules: lengths in user-perceived characters, trimming, canonical equality, the
// ordered validation and the list states.
#include "library/EditorText.h"
#include "library/FormValidation.h"
#include "library/LibraryList.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

const QString kDecomposedE = QStringLiteral("e\u0301"); // é as e + combining acute
const QString kFamily = QStringLiteral("\U0001F469\u200D\U0001F467\u200D\U0001F466"); // one ZWJ emoji

QString repeated(const QString& unit, int count) {
    return unit.repeated(count);
}

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// letters, digits and underscores.
struct LengthCase {
    const char* name;
    QString text;
    qsizetype limit;
    bool exceeds;
};

class LengthTest : public ::testing::TestWithParam<LengthCase> {};

// The limit itself is allowed: 120 characters against 120 pass and 121 do not. An empty text
// passes even a limit of 0.
TEST_P(LengthTest, CountsGraphemesAndAllowsExactlyTheLimit) {
    const LengthCase& c = GetParam();
    EXPECT_EQ(EditorText::exceeds(c.text, c.limit), c.exceeds);
    // The yes-or-no check and the full count must agree on each row, so a change to one of them
    // cannot drift from the other unnoticed.
    EXPECT_EQ(EditorText::characterCount(c.text) > c.limit, c.exceeds);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LengthTest,
    ::testing::Values(LengthCase{"ascii120", repeated(QStringLiteral("a"), 120), 120, false},
                      LengthCase{"ascii121", repeated(QStringLiteral("a"), 121), 120, true},
                      // 120 decomposed accents are 240 code units but 120 characters.
                      LengthCase{"decomposed120", repeated(kDecomposedE, 120), 120, false},
                      LengthCase{"decomposed121", repeated(kDecomposedE, 121), 120, true},
                      // A family emoji is 8 code units and one character.
                      LengthCase{"emoji2000", repeated(kFamily, 2000), 2000, false},
                      LengthCase{"emoji2001", repeated(kFamily, 2001), 2000, true},
                      LengthCase{"spaces20001", repeated(QStringLiteral(" "), 20001), 20000, true},
                      LengthCase{"notes100000", repeated(QStringLiteral("x"), 100000), 100000, false},
                      LengthCase{"notes100001", repeated(QStringLiteral("x"), 100001), 100000, true},
                      LengthCase{"empty", QString(), 0, false}),
    [](const ::testing::TestParamInfo<LengthCase>& row) { return std::string(row.param.name); });

// The no-break space U+00A0 and the line separator U+2028 count as white space here, not only the
// ASCII ones. The two spaces inside "Alpha  beta" must survive, so this is not the same as
// QString::simplified.
TEST(EditorTextTest, TrimsWhiteSpaceAndLineBreaksAtBothEndsOnly) {
    EXPECT_EQ(EditorText::trimmed(QStringLiteral(" \n\t Alpha  beta \r\n\u00A0")),
              QStringLiteral("Alpha  beta"));
    EXPECT_TRUE(EditorText::isBlank(QStringLiteral(" \n\u2028\t")));
    EXPECT_TRUE(EditorText::isBlank(QString()));
    EXPECT_FALSE(EditorText::isBlank(QStringLiteral(" x ")));
}

// The two spellings of è are one code unit and two, so a plain QString comparison would call them
// different. Only the encoding is forgiven: a trailing space still makes two texts unequal.
TEST(EditorTextTest, ComparesUnderCanonicalEquivalence) {
    EXPECT_TRUE(EditorText::canonicallyEqual(QStringLiteral("Th\u00E8se"), QStringLiteral("The\u0300se")));
    EXPECT_FALSE(EditorText::canonicallyEqual(QStringLiteral("Thèse"), QStringLiteral("Thèse ")));
}

// The label brings its own colon and spaces. The limit is written as 100000, not as 100 000 the
// way French grouping would have it.
TEST(EditorTextTest, LengthMessageWritesTheLimitWithoutGrouping) {
    EXPECT_EQ(EditorText::lengthMessage(QStringLiteral("Notes : "), 100000),
              QStringLiteral("Notes : 100000 caractères au maximum."));
}

// The checks are chained and the first broken one fixes the result. Here the description of 2001
// characters breaks its limit of 2000 too, but the message about the blank name stays.
TEST(FormValidationTest, TheFirstBrokenRuleDecidesAndLaterOnesAreNotRead) {
    FormValidation blank;
    blank.require(QStringLiteral("   "), QStringLiteral("Le nom est obligatoire."))
        .limit(QStringLiteral("Description : "), repeated(QStringLiteral("d"), 2001), 2000);
    EXPECT_FALSE(blank.isValid());
    EXPECT_EQ(blank.message(), QStringLiteral("Le nom est obligatoire."));

    FormValidation silent;
    // Without a message, a blank text makes the form invalid and still counts as the first broken
    // rule, so the limit broken after it adds no message. Callers must therefore read isValid and
    // not take a missing message for a valid form.
    silent.require(QString()).limit(QStringLiteral("Description : "), repeated(QStringLiteral("d"), 2001),
                                    2000);
    EXPECT_FALSE(silent.isValid());
    EXPECT_EQ(silent.message(), std::nullopt); // a blank required text only disables saving

    FormValidation tooLong;
    // The argument of rule says whether the rule is broken, so true would fail the form. Its
    // message must not appear, because the limit broke first. In the valid form below, false lets
    // the rule pass.
    tooLong.require(QStringLiteral("Nom"))
        .limit(QStringLiteral("Description : "), repeated(QStringLiteral("d"), 2001), 2000)
        .rule(true, QStringLiteral("jamais"));
    EXPECT_EQ(tooLong.message(), QStringLiteral("Description : 2000 caractères au maximum."));

    FormValidation fine;
    fine.require(QStringLiteral("Nom"))
        .limit(QStringLiteral("Nom : "), QStringLiteral("Nom"), 120)
        .rule(false);
    EXPECT_TRUE(fine.isValid());
    EXPECT_EQ(fine.message(), std::nullopt);
}

// One list goes through all the steps, so each check depends on the calls before it and the order
// matters.
TEST(LibraryListTest, LoadsAndFailuresFollowTheListStates) {
    using Display = LibraryList<int>::Display;
    LibraryList<int> list;
    EXPECT_EQ(list.display(), Display::loading);

    // A first failure with a fallback shows the fallback, yet records that nothing was shown.
    list.applyFailure({7, 8});
    EXPECT_TRUE(list.failed);
    EXPECT_EQ(list.items, QList<int>({7, 8}));
    // Items take precedence over the failed flag: with the fallback in place the display is the
    // list, although failed is true.
    EXPECT_EQ(list.display(), Display::list);

    // A later failure keeps the list shown and is not a failed state.
    list.applyFailure({9});
    // What counts is whether there are items to keep, not whether a load ever succeeded: 7 and 8
    // came from a fallback, yet the second failure keeps them, ignores its own fallback of 9 and
    // clears the flag.
    EXPECT_FALSE(list.failed);
    EXPECT_EQ(list.items, QList<int>({7, 8}));

    // A successful load without items is shown as empty, which is not the same as loading. As it
    // leaves nothing to keep, the failure that follows is shown as failed even though a load had
    // succeeded before.
    list.applyLoaded({});
    EXPECT_EQ(list.display(), Display::empty);
    list.applyFailure();
    EXPECT_EQ(list.display(), Display::failed);
    list.applyLoaded({1});
    EXPECT_FALSE(list.failed);
    EXPECT_TRUE(list.loaded);
    EXPECT_EQ(list.display(), Display::list);
}

} // namespace

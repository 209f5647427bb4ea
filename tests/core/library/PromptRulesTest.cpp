// The prompts screen's and the prompt editor's rules: tags read from the editor's text, the tag bar's
// order, the search and the display order, the editor's limits and status line, the usage text.
#include "library/PromptDraft.h"
#include "library/PromptListing.h"
#include "library/PromptRowText.h"
#include "library/PromptTags.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// The default body takes part in searches like any other text, so a query used in these tests must
// not occur in "texte", or prompts would match that were not meant to.
Prompt prompt(const QString& id, const QString& title, const QStringList& tags = {}, bool favorite = false,
              qint64 uses = 0, const QString& body = u"texte"_s) {
    Prompt made;
    made.id = id;
    made.title = title;
    made.body = body;
    made.tags = tags;
    made.favorite = favorite;
    made.useCount = uses;
    return made;
}

// filtered() gives indexes into prompts(), in display order. Turning them into ids in that same
// order lets one comparison check both which prompts match and how they are sorted.
QStringList idsOf(const PromptListing& listing, const QString& query, const std::optional<QString>& tag) {
    QStringList ids;
    for (const qsizetype index : listing.filtered(query, tag)) {
        ids.append(listing.prompts()[index].id);
    }
    return ids;
}

// The tags are passed as the raw text of the editor's field, not as a list, so splitting and
// counting them is part of what the draft tests exercise.
PromptDraft draftWith(const QString& title, const QString& body, const QString& tags) {
    PromptDraft draft = PromptDraft::makeNew();
    draft.title = title;
    draft.body = body;
    draft.tags = tags;
    return draft;
}

TEST(PromptTagsTest, TagListTrimsDropsOneHashAndKeepsTheFirstSpelling) {
    struct Case {
        const char* name;
        QString text;
        QStringList expected;
    };
    // In the first row commas and the line feed both separate. "ia" repeats "IA" apart from case,
    // "#ia" does too once its hash is gone, and the empty piece is dropped, which leaves IA, Code,
    // revue. A lone hash becomes empty and is dropped as well.
    const Case cases[] = {
        {"case duplicates, hash, empty piece, line feed",
         u"IA, ia,  #ia , , Code\nrevue"_s,
         {u"IA"_s, u"Code"_s, u"revue"_s}},
        {"a lone hash", u"#"_s, {}},
        {"two hashes keep one", u"##x"_s, {u"#x"_s}},
        {"tabs and no-break spaces", u"\t\u00A0mot\u00A0\t"_s, {u"mot"_s}},
        {"nothing", u""_s, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PromptTags::tagList(row.text), row.expected);
    }
}

TEST(PromptTagsTest, AllTagsByCountThenCodePoints) {
    const QList<Prompt> prompts{
        prompt(u"1"_s, u"a"_s, {u"b"_s, u"a"_s}),
        prompt(u"2"_s, u"b"_s, {u"b"_s, u"a"_s, u"B"_s}),
        prompt(u"3"_s, u"c"_s, {u"a"_s, u"b"_s}),
        // The same tag written decomposed counts with the composed one.
        prompt(u"4"_s, u"d"_s, {u"caf\u00E9"_s}),
        prompt(u"5"_s, u"e"_s, {u"cafe\u0301"_s}),
    };
    // "a" and "b" both occur three times, so their code points decide; "café" follows with two and
    // "B" with one. Unlike tagList, the count keeps "B" apart from "b".
    EXPECT_EQ(PromptTags::allTags(prompts), (QStringList{u"a"_s, u"b"_s, u"caf\u00E9"_s, u"B"_s}));
}

TEST(PromptListingTest, SearchIgnoresCaseAndAccentsWhileTheTagFilterIsExact) {
    const PromptListing listing(QList<Prompt>{
        prompt(u"cafe"_s, u"Café du matin"_s),
        prompt(u"upper"_s, u"Plan"_s, {u"Travail"_s}),
        prompt(u"lower"_s, u"Rapport"_s, {u"travail"_s}),
        prompt(u"body"_s, u"Autre"_s, {}, false, 0, u"Un texte sur le TRAVAIL du soir"_s),
    });
    struct Case {
        const char* name;
        QString query;
        std::optional<QString> tag;
        QStringList expected;
    };
    // The expected ids are in display order: with no favourites and no uses, the titles decide, so
    // Autre comes before Plan and Rapport. A query of blanks filters nothing and leaves the tag to
    // choose. "soir du" finds nothing because the query is looked up as one piece, not word by
    // word.
    const Case cases[] = {
        {"accents and case", u"CAFE"_s, std::nullopt, {u"cafe"_s}},
        {"title, body and tags", u"travail"_s, std::nullopt, {u"body"_s, u"upper"_s, u"lower"_s}},
        {"tag chip is exact", u""_s, u"travail"_s, {u"lower"_s}},
        {"spaces only", u"  \t "_s, u"Travail"_s, {u"upper"_s}},
        {"words are one piece", u"du soir"_s, std::nullopt, {u"body"_s}},
        {"words not together", u"soir du"_s, std::nullopt, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(idsOf(listing, row.query, row.tag), row.expected);
    }
}

TEST(PromptListingTest, FavouritesFirstThenUsesThenNaturalTitles) {
    PromptListing listing(QList<Prompt>{
        prompt(u"plain-used"_s, u"Zèbre"_s, {}, false, 9),
        prompt(u"fav-10"_s, u"Prompt 10"_s, {}, true, 2),
        prompt(u"fav-2"_s, u"prompt 2"_s, {}, true, 2),
        prompt(u"fav-used"_s, u"Z"_s, {}, true, 5),
        prompt(u"plain"_s, u"Alpha"_s),
    });
    // The favourite with 5 uses comes before the plain prompt with 9, since favourite is compared
    // first. The two favourites with 2 uses are ordered by title, where 2 comes before 10; a
    // comparison by characters would put "Prompt 10" first.
    EXPECT_EQ(idsOf(listing, {}, std::nullopt),
              (QStringList{u"fav-used"_s, u"fav-2"_s, u"fav-10"_s, u"plain-used"_s, u"plain"_s}));
    // A change in place reorders at once: a favourite never used comes after the used ones.
    listing.prompt(*listing.indexOf(u"plain"_s)).favorite = true;
    // Position 3 is just after the three used favourites and ahead of plain-used, whose 9 uses no
    // longer help it.
    EXPECT_EQ(idsOf(listing, {}, std::nullopt).indexOf(u"plain"_s), 3);
}

// The message and the right to save are checked apart, because they differ for blank fields: a
// blank title or text prevents saving but gives no message.
TEST(PromptDraftTest, FirstBrokenLimitGivesTheOnlyMessage) {
    const QString thirteenTags = u"a,b,c,d,e,f,g,h,i,j,k,l,m"_s;
    // One character over the limit of 30 for a tag.
    const QString longTag = u"x"_s.repeated(31);
    struct Case {
        const char* name;
        PromptDraft draft;
        std::optional<QString> message;
        bool canSave;
    };
    // Limits apply after cleaning. A title of 120 letters passes with three spaces around it, and
    // the 13 entries ending in A,B pass because those repeat a and b, leaving 11 tags. The title
    // is checked before the tags, and the message for long tags quotes the first one, cut to 20
    // characters.
    const Case cases[] = {
        {"title of 120 between spaces", draftWith(u"  "_s + u"t"_s.repeated(120) + u" "_s, u"b"_s, {}),
         std::nullopt, true},
        {"title of 121", draftWith(u"t"_s.repeated(121), u"b"_s, {}), u"Titre : 120 caractères au maximum."_s,
         false},
        {"long title hides 13 tags", draftWith(u"t"_s.repeated(121), u"b"_s, thirteenTags),
         u"Titre : 120 caractères au maximum."_s, false},
        {"13 tags", draftWith(u"T"_s, u"b"_s, thirteenTags), u"12 étiquettes au maximum."_s, false},
        {"13 entries, two case repeats", draftWith(u"T"_s, u"b"_s, u"a,b,c,d,e,f,g,h,i,j,k,A,B"_s),
         std::nullopt, true},
        {"first long tag named",
         draftWith(u"T"_s, u"b"_s, u"ok, "_s + longTag + u", "_s + u"y"_s.repeated(40)),
         u"Étiquette « "_s + u"x"_s.repeated(20) + u"… » : 30 caractères au maximum."_s, false},
        {"text over 50000", draftWith(u"T"_s, u"b"_s.repeated(50001), {}),
         u"Texte : 50000 caractères au maximum."_s, false},
        {"blank text", draftWith(u"T"_s, u" \n\t "_s, {}), std::nullopt, false},
        {"blank title", draftWith(u"  "_s, u"b"_s, {}), std::nullopt, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.draft.validationError(), row.message);
        EXPECT_EQ(row.draft.canSave(), row.canSave);
    }
}

TEST(PromptDraftTest, StatusLineCountsTheTrimmedTextAndNamesVariables) {
    EXPECT_EQ(PromptDraft::makeNew().statusLine(),
              u"0 / 50000 caractères · Écris {{nom}} pour créer une variable demandée à l'insertion."_s);
    // Without the outer blanks the text has 9 + 2 + 7 + 3 + 9 = 30 characters. Blanks inside the
    // braces are not part of a name, so "nom" is listed once although it is written in two ways.
    EXPECT_EQ(draftWith({}, u"  {{ nom }}, {{nom}} à {{ville}}\n"_s, {}).statusLine(),
              u"30 / 50000 caractères · Variables : nom, ville"_s);
    // Each letter is an e followed by a combining accent, two UTF-16 units. The line must count 3,
    // not 6, so the length of the string cannot be used as it is.
    EXPECT_EQ(draftWith({}, u"e\u0301"_s.repeated(3), {}).statusLine().left(1), u"3"_s);
}

TEST(PromptDraftTest, FromPromptJoinsTheTagsAndKeepsAFreshIdentity) {
    Prompt stored = prompt(u"p1"_s, u"Revue"_s, {u"code"_s, u"revue"_s}, true);
    const PromptDraft draft = PromptDraft::fromPrompt(stored);
    EXPECT_EQ(draft.promptId, u"p1"_s);
    EXPECT_EQ(draft.tags, u"code, revue"_s);
    EXPECT_TRUE(draft.favorite);
    // Two drafts of the same prompt have different ids: id belongs to the draft, while promptId
    // points to the stored prompt.
    EXPECT_NE(draft.id, PromptDraft::fromPrompt(stored).id);
    EXPECT_TRUE(PromptDraft::makeNew().isNew());
}

TEST(PromptRowTextTest, UsageText) {
    const QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* name;
        qint64 uses;
        std::optional<QDateTime> last;
        QString expected;
    };
    // The count decides first: at zero uses the date is ignored. With uses but no date the age is
    // left out along with its separator; with both, 7200 seconds gives "2 h".
    const Case cases[] = {
        {"never, even with a date", 0, now.addSecs(-3600), u"Jamais utilisé"_s},
        {"once, no date", 1, std::nullopt, u"Utilisé 1 fois"_s},
        {"three times, two hours ago", 3, now.addSecs(-7200), u"Utilisé 3 fois · 2 h"_s},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Prompt used = prompt(u"p"_s, u"t"_s, {}, false, row.uses);
        used.lastUsedAt = row.last;
        EXPECT_EQ(PromptRowText::usageText(used, now), row.expected);
    }
    EXPECT_EQ(PromptRowText::variablesLabel({u"a"_s, u"b"_s}), u"Variables : a, b"_s);
}

} // namespace

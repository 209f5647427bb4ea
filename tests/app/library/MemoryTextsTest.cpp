// The memories screen's pure rules: labels and vocabulary, the reload key, the empty titles, the
// editor's counted and trimmed text, the confirmation's quote, the status changes and the export name.
#include "library/MemoryTexts.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// A woman astronaut with a medium skin tone: five code points, one character.
const QString memoryAstronaut = u"\U0001F469\U0001F3FD\u200D\U0001F680"_s;

} // namespace

TEST(MemoryTextsTest, CategoriesOriginsAndUseCounts) {
    // A label and a place in the picker are separate things: "fact" has its own label here, yet
    // further down the picker does not count it among its eight entries.
    const QList<std::pair<QString, QString>> labels{
        {u"preference"_s, u"Préférences"_s},
        {u"context"_s, u"Contexte"_s},
        {u"concept"_s, u"Concepts"_s},
        {u"fact"_s, u"Faits"_s},
        // Unknown ids, a different case included, read as a neutral word, never as stored.
        {u"Context"_s, u"Autre"_s},
        {u"recipe_v2"_s, u"Autre"_s},
        {u""_s, u"Autre"_s},
    };
    for (const auto& [id, label] : labels) {
        EXPECT_EQ(MemoryTexts::categoryLabel(id), label) << id.toStdString();
    }
    // A known category leaves the list at eight entries, while an unknown one is added as a ninth
    // at the end. The usual order does not change, so "preference" stays first.
    ASSERT_EQ(MemoryTexts::pickerEntries(u"writing"_s).size(), 8);
    EXPECT_EQ(MemoryTexts::pickerEntries(u"context"_s).last(),
              (MemoryTexts::Category{u"context"_s, u"Contexte"_s}));
    const QList<MemoryTexts::Category> odd = MemoryTexts::pickerEntries(u"fact"_s);
    ASSERT_EQ(odd.size(), 9);
    EXPECT_EQ(odd.first().id, u"preference"_s);
    EXPECT_EQ(odd.last(), (MemoryTexts::Category{u"fact"_s, u"Faits"_s}));

    // Matching is exact. "Manual" with a capital falls through to the wording and symbol of an
    // extracted memory, as an unrecognised source does.
    const QList<std::tuple<QString, QString, QString>> origins{
        {u"manual"_s, u"manuel"_s, u"hand.raised"_s},
        {u"imported"_s, u"importé"_s, u"square.and.arrow.down"_s},
        {u"extracted"_s, u"extrait automatiquement"_s, u"sparkles"_s},
        {u"Manual"_s, u"extrait automatiquement"_s, u"sparkles"_s},
    };
    for (const auto& [source, title, symbol] : origins) {
        EXPECT_EQ(MemoryTexts::origin(source).title, title) << source.toStdString();
        EXPECT_EQ(MemoryTexts::origin(source).symbol, symbol) << source.toStdString();
    }
    // Zero and negative counts give no text at all rather than "utilisé 0×". Large counts are
    // written without digit grouping.
    EXPECT_EQ(MemoryTexts::useText(0), u""_s);
    EXPECT_EQ(MemoryTexts::useText(-2), u""_s);
    EXPECT_EQ(MemoryTexts::useText(1), u"utilisé 1×"_s);
    EXPECT_EQ(MemoryTexts::useText(1234), u"utilisé 1234×"_s);
}

TEST(MemoryTextsTest, KeysTitlesAndHeadings) {
    EXPECT_EQ(MemoryTexts::reloadKey(u" \tprojets\u00A0 "_s, 2), u"projets|2"_s);
    // Line breaks are not blanks of the search.
    EXPECT_EQ(MemoryTexts::reloadKey(u"a b\n"_s, 0), u"a b\n|0"_s);
    // An empty query still carries the number, so a refresh changes the key even when nothing is
    // typed.
    EXPECT_EQ(MemoryTexts::reloadKey(u"   "_s, 7), u"|7"_s);

    // A query that is more than blanks decides the title whatever the filter. Only a blank query
    // lets the filter choose, and an unknown filter such as "archived" reads like "all".
    const QList<std::tuple<QString, QString, QString>> titles{
        {u"thèse"_s, u"candidate"_s, u"Aucun souvenir ne correspond"_s},
        {u"  "_s, u"all"_s, u"Mémoire vide"_s},
        {u""_s, u"candidate"_s, u"Rien à approuver"_s},
        {u"\t"_s, u"active"_s, u"Aucun souvenir actif"_s},
        {u""_s, u"disabled"_s, u"Aucun souvenir désactivé"_s},
        {u""_s, u"archived"_s, u"Mémoire vide"_s},
    };
    for (const auto& [query, filter, title] : titles) {
        EXPECT_EQ(MemoryTexts::emptyTitle(query, filter), title) << filter.toStdString();
    }
    EXPECT_EQ(MemoryTexts::segmentText(u"Tous"_s, 12), u"Tous (12)"_s);
    // The count is written plainly, without a thousands separator.
    EXPECT_EQ(MemoryTexts::sectionHeading(u"Souvenirs actifs"_s, 1000), u"Souvenirs actifs · 1000"_s);
}

TEST(MemoryTextsTest, TheEditorCountsTrimmedCharacters) {
    struct Case {
        QString typed;
        qsizetype length;
        std::optional<QString> message;
        bool submittable;
    };
    // Both limits are inclusive and apply to the trimmed text: 3 and 2000 pass, 2 and 2001 do not.
    // Length 0 cannot be submitted either but has no message, so an untouched editor shows no
    // complaint. "ab" with the astronaut counts 3, although that one character takes seven UTF-16
    // units.
    const QList<Case> cases{
        {u""_s, 0, std::nullopt, false},
        {u" \n\t \n"_s, 0, std::nullopt, false},
        {u"  ab  "_s, 2, u"3 caractères au minimum."_s, false},
        {u"abc"_s, 3, std::nullopt, true},
        {u"\n\nab"_s + memoryAstronaut + u"\n\n"_s, 3, std::nullopt, true},
        {u"a"_s.repeated(2000), 2000, std::nullopt, true},
        {u"\n"_s + u"a"_s.repeated(2000) + u" \n"_s, 2000, std::nullopt, true},
        {u"a"_s.repeated(2001), 2001, u"2000 caractères au maximum."_s, false},
    };
    for (const Case& test : cases) {
        const qsizetype length = MemoryTexts::contentLength(test.typed);
        // Only the first 20 units are printed, to keep a failure on the 2000-character cases
        // readable.
        EXPECT_EQ(length, test.length) << test.typed.left(20).toStdString();
        EXPECT_EQ(MemoryTexts::lengthMessage(length), test.message) << length;
        EXPECT_EQ(MemoryTexts::isSubmittable(length), test.submittable) << length;
    }
    // The counter is not capped at the limit, so it shows by how much the text is too long.
    EXPECT_EQ(MemoryTexts::counterText(2001), u"2001 / 2000"_s);
    // Blank lines around the text go; its inner line breaks stay.
    EXPECT_EQ(MemoryTexts::submittedContent(u"\n \nUne ligne\n\nUne autre\n\n"_s),
              u"Une ligne\n\nUne autre"_s);
}

TEST(MemoryTextsTest, TheConfirmationQuotesTheFirst160Characters) {
    const QString tail = u"\u00A0»\nIl ne sera plus utilisé dans tes conversations."_s;
    // 159 letters and one astronaut make exactly 160 characters, so the text is quoted whole. One
    // more letter makes 161, and the quote then ends in an ellipsis after the first 160. Counted
    // in UTF-16 units the text would already be 166 long and be cut too early.
    const QString exact = u"a"_s.repeated(159) + memoryAstronaut;
    EXPECT_EQ(MemoryTexts::confirmationMessage(exact), u"«\u00A0"_s + exact + tail);
    EXPECT_EQ(MemoryTexts::confirmationMessage(exact + u"b"_s), u"«\u00A0"_s + exact + u"…"_s + tail);
    // The cut never splits a character.
    const QString emoji = memoryAstronaut.repeated(161);
    // Of 161 astronauts, 160 are kept whole, which is 1120 UTF-16 units.
    EXPECT_EQ(MemoryTexts::confirmationMessage(emoji),
              u"«\u00A0"_s + memoryAstronaut.repeated(160) + u"…"_s + tail);

    EXPECT_EQ(MemoryTexts::confirmationTitle(u"candidate"_s), u"Rejeter ce souvenir proposé ?"_s);
    EXPECT_EQ(MemoryTexts::confirmationButton(u"candidate"_s), u"Rejeter"_s);
    EXPECT_EQ(MemoryTexts::deletedToast(u"candidate"_s), u"Candidat rejeté"_s);
    // Only "candidate" has the wording of a rejection; other statuses, an unknown one included,
    // are worded as a deletion.
    for (const QString& status : {u"active"_s, u"disabled"_s, u"archived"_s}) {
        EXPECT_EQ(MemoryTexts::confirmationTitle(status), u"Supprimer ce souvenir ?"_s);
        EXPECT_EQ(MemoryTexts::confirmationButton(status), u"Supprimer"_s);
        EXPECT_EQ(MemoryTexts::deletedToast(status), u"Souvenir supprimé"_s);
    }
}

TEST(MemoryTextsTest, StatusChangesAndExportNames) {
    using Change = MemoryTexts::StatusChange;
    EXPECT_EQ(MemoryTexts::approval(), (Change{u"active"_s, u"Souvenir approuvé"_s}));
    EXPECT_EQ(MemoryTexts::toggle(u"active"_s), (Change{u"disabled"_s, u"Souvenir désactivé"_s}));
    // Whatever is not active becomes active. A candidate sent through toggle would thus be
    // announced as reactivated, which is why approval has a change of its own.
    for (const QString& status : {u"disabled"_s, u"candidate"_s, u"archived"_s}) {
        EXPECT_EQ(MemoryTexts::toggle(status), (Change{u"active"_s, u"Souvenir réactivé"_s}));
    }

    // 23:30 on 31 December in Montréal is already 1 January in UTC.
    const QDateTime late(QDate(2026, 12, 31), QTime(23, 30), QTimeZone("America/Toronto"));
    // Toronto is five hours behind UTC in December, so 23:30 there is 04:30 the next day in UTC,
    // and both the day and the year change in the name.
    EXPECT_EQ(MemoryTexts::exportName(std::nullopt, u"md"_s, late), u"Memoire - 2027-01-01.md"_s);
    EXPECT_EQ(MemoryTexts::exportName(std::nullopt, u"json"_s, late), u"Memoire - 2027-01-01.json"_s);
    // A name from the server is used as it stands, with neither date nor extension added.
    EXPECT_EQ(MemoryTexts::exportName(u"mes souvenirs.md"_s, u"md"_s, late), u"mes souvenirs.md"_s);
    EXPECT_EQ(MemoryTexts::exportMime(u"md"_s), u"text/markdown"_s);
    EXPECT_EQ(MemoryTexts::exportMime(u"json"_s), u"application/json"_s);
}

// The files screen's texts, one table per rule, and the upload queue's clamps.
#include "library/FilesTexts.h"
#include "library/FilesUploadQueue.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::FilesTexts;
using namespace Qt::StringLiterals;

namespace {

// Builds the attachment most tests here start from. Fields that no parameter covers keep their
// defaults, so a test about the index, project or conversation has to set those itself.
Attachment file(const QString& name, const QString& mime, std::optional<QString> kind = std::nullopt) {
    Attachment attachment;
    attachment.id = u"f1"_s;
    attachment.filename = name;
    attachment.mime = mime;
    attachment.kind = std::move(kind);
    return attachment;
}

} // namespace

// The key joins the trimmed query, the project and the number with bars. A missing project leaves
// its place empty, so no query, no project and 0 give "||0".
TEST(FilesTexts, ReloadKeyTrimsOnlyHorizontalBlanks) {
    EXPECT_EQ(reloadKey(u"  devis \t"_s, u"p1"_s, 3), u"devis|p1|3"_s);
    // The no-break space and the em space count as blanks too, so a query made only of them gives
    // the same key as an empty one.
    EXPECT_EQ(reloadKey(u"\u00A0\u2003"_s, std::nullopt, 0), u"||0"_s);
    // Line breaks are not blanks here.
    EXPECT_EQ(reloadKey(u"a\n"_s, std::nullopt, 1), u"a\n||1"_s);
    // Only the ends are trimmed; the blank between the words stays.
    EXPECT_EQ(trimmedQuery(u" a b "_s), u"a b"_s);
}

// The kind wins over the type: a PNG of kind "generated-image" is "Image générée". Next come the
// image, audio and PDF types, then the extension in capitals, and last the raw type.
TEST(FilesTexts, KindLabelFollowsKindTypeThenExtension) {
    // A leading dot does not start an extension, so ".bashrc" falls through to its type. An image
    // without an extension reads just "Image", while "Image/png" misses the lowercase prefix and
    // is named after its ".txt".
    const struct {
        Attachment file;
        QString expected;
    } cases[] = {
        {file(u"x.png"_s, u"image/png"_s, u"generated-image"_s), u"Image générée"_s},
        {file(u"photo.heic"_s, u"image/heic"_s), u"Image HEIC"_s},
        {file(u"photo"_s, u"image/jpeg"_s), u"Image"_s},
        {file(u"voix.m4a"_s, u"audio/mp4"_s), u"Audio M4A"_s},
        {file(u"scan.PDF"_s, u"application/pdf"_s), u"PDF"_s},
        {file(u"data.csv"_s, u"text/csv"_s), u"CSV"_s},
        {file(u"notes"_s, u"text/plain"_s), u"text/plain"_s},
        {file(u".bashrc"_s, u"text/plain"_s), u"text/plain"_s},
        {file(u"Image/x.txt"_s, u"Image/png"_s), u"TXT"_s}, // the type prefix is case-sensitive
    };
    for (const auto& row : cases) {
        EXPECT_EQ(kindLabel(row.file), row.expected) << row.file.filename.toStdString();
    }
}

// A status outside the known ones, a missing one or one in another case ("Indexed") gets the
// neutral badge, even with a passage count. A count of zero or none leaves the passages out of the
// text.
TEST(FilesTexts, IndexBadgeComparesTheStatusExactly) {
    const struct {
        std::optional<QString> status;
        std::optional<qint64> chunks;
        IndexBadge expected;
    } cases[] = {
        {u"indexed"_s, 12, {u"Indexé · 12 passages"_s, ColorRole::ok, u"checkmark.circle"_s}},
        {u"indexed"_s, 1, {u"Indexé · 1 passages"_s, ColorRole::ok, u"checkmark.circle"_s}},
        {u"indexed"_s, 0, {u"Indexé"_s, ColorRole::ok, u"checkmark.circle"_s}},
        {u"indexed"_s, std::nullopt, {u"Indexé"_s, ColorRole::ok, u"checkmark.circle"_s}},
        {u"pending"_s, std::nullopt, {u"Indexation…"_s, ColorRole::accent, u"hourglass"_s}},
        {u"error"_s,
         std::nullopt,
         {u"Échec d'indexation"_s, ColorRole::danger, u"exclamationmark.triangle"_s}},
        {u"failed"_s,
         std::nullopt,
         {u"Échec d'indexation"_s, ColorRole::danger, u"exclamationmark.triangle"_s}},
        {u"queued"_s, std::nullopt, {u"Non indexé"_s, ColorRole::text2, u"minus.circle"_s}},
        {u"Indexed"_s, 3, {u"Non indexé"_s, ColorRole::text2, u"minus.circle"_s}},
        {std::nullopt, std::nullopt, {u"Non indexé"_s, ColorRole::text2, u"minus.circle"_s}},
    };
    for (const auto& row : cases) {
        Attachment attachment = file(u"a.pdf"_s, u"application/pdf"_s);
        attachment.indexStatus = row.status;
        attachment.chunkCount = row.chunks;
        EXPECT_EQ(indexBadge(attachment), row.expected) << row.status.value_or(u"<none>"_s).toStdString();
    }
}

TEST(FilesTexts, OriginPrefersTheConversationThenTheProject) {
    // The lookup knows "p1" alone; another id returns nothing, as for a project that is no longer
    // in the catalog.
    const ProjectName names = [](const QString& id) -> std::optional<QString> {
        return id == u"p1"_s ? std::optional(u"Cuisine"_s) : std::nullopt;
    };
    const auto make = [](std::optional<QString> title, std::optional<QString> project,
                         std::optional<QString> conversation) {
        Attachment attachment = file(u"a"_s, u"text/plain"_s);
        attachment.conversationTitle = std::move(title);
        attachment.projectId = std::move(project);
        attachment.conversationId = std::move(conversation);
        return attachment;
    };
    EXPECT_EQ(origin(make(u"Voyage"_s, u"p1"_s, u"c"_s), names), u"Voyage"_s);
    // An empty title counts as no title here, so the project is named although a conversation id
    // is set.
    EXPECT_EQ(origin(make(u""_s, u"p1"_s, u"c"_s), names), u"Projet\u00A0: Cuisine"_s);
    // A project whose name can't be found still beats the dash, but shows without a name.
    EXPECT_EQ(origin(make(std::nullopt, u"gone"_s, std::nullopt), names), u"Projet"_s);
    EXPECT_EQ(origin(make(std::nullopt, std::nullopt, u"c"_s), names), u"Conversation"_s);
    EXPECT_EQ(origin(make(std::nullopt, std::nullopt, std::nullopt), names), u"—"_s);
}

TEST(FilesTexts, CountLineQuotaAndGauge) {
    // Zero takes the singular, as French does.
    EXPECT_EQ(countLine(0, 0), u"0 fichier affiché · 0 o utilisés"_s);
    EXPECT_EQ(countLine(1, 0), u"1 fichier affiché · 0 o utilisés"_s);
    // 1,302,644 / 1,048,576 is about 1.24, shown with one decimal.
    EXPECT_EQ(countLine(2, 1'302'644), u"2 fichiers affichés · 1.2 Mo utilisés"_s);

    // A quota of 0 means there is none: neither the text nor the gauge is made.
    EXPECT_EQ(quotaText(0), std::nullopt);
    EXPECT_EQ(quotaText(1), u"quota 1 Mo"_s);
    // The unit changes at 1024: 1023 stays in Mo, and 3072 / 1024 gives 3 Go.
    EXPECT_EQ(quotaText(1023), u"quota 1023 Mo"_s);
    EXPECT_EQ(quotaText(1024), u"quota 1 Go"_s);
    EXPECT_EQ(quotaText(3072), u"quota 3 Go"_s);

    EXPECT_EQ(gauge(10, 0), std::nullopt);
    // The gauge takes used bytes but a quota in Mo, so the test converts 1000 Mo to 1,048,576,000
    // bytes. The 64-bit type matters: that number times 9 no longer fits an int.
    const qint64 quota = 1000 * 1'048'576LL;
    // Exactly 90 % keeps the accent; one byte more is the danger tint.
    EXPECT_FALSE(gauge(quota * 9 / 10, 1000)->danger);
    EXPECT_TRUE(gauge(quota * 9 / 10 + 1, 1000)->danger);
    // Over the quota the bar is full and the spoken value goes past 100.
    const Gauge over = *gauge(quota * 12 / 10, 1000);
    // The value is capped at the quota for the bar, while the spoken percentage comes from the
    // uncapped bytes: 12/10 gives 120 %.
    EXPECT_EQ(over.value, quota);
    EXPECT_EQ(over.perMille(), 1000);
    EXPECT_EQ(over.spokenValue, u"120 %"_s);
    // Bytes far beyond an int still give a sane fill.
    const Gauge huge = *gauge(3 * 1024LL * 1'048'576, 4 * 1024);
    // 3 Go of 4 Go is 750 per mille. Both byte counts are above the int limit of 2,147,483,647, so
    // the ratio has to be taken before narrowing.
    EXPECT_EQ(huge.perMille(), 750);
    EXPECT_EQ(huge.spokenValue, u"75 %"_s);
}

TEST(FilesTexts, DeleteMessageAndSuggestedNames) {
    Attachment attachment = file(u"devis.pdf"_s, u"application/pdf"_s);
    const QString first =
        u"«\u00A0devis.pdf\u00A0» sera supprimé du serveur avec son texte extrait et son index de "
        u"recherche."_s;
    EXPECT_EQ(deleteMessage(attachment), first);
    // Unlike in origin(), an empty title counts as present here: the second sentence is added with
    // nothing between its quotes.
    attachment.conversationTitle = u""_s;
    EXPECT_EQ(deleteMessage(attachment),
              first + u" Il restera mentionné dans «\u00A0\u00A0» mais ne pourra plus être "
                      u"ouvert."_s);

    // The stored name is suggested only once it is safe as a file name.
    const struct {
        QString stored;
        QString suggested;
    } names[] = {
        {u"devis.pdf"_s, u"devis.pdf"_s}, {u"../.bashrc"_s, u"bashrc"_s}, {u".bashrc"_s, u"bashrc"_s},
        {u"a/b.pdf"_s, u"ab.pdf"_s},      {u"\u0007"_s, u"fichier"_s},
    };
    // Slashes and leading dots are dropped, so "../.bashrc" becomes "bashrc". A name with nothing
    // left, such as a lone control character, falls back to "fichier".
    for (const auto& row : names) {
        attachment.filename = row.stored;
        EXPECT_EQ(saveName(attachment), row.suggested) << row.stored.toStdString();
    }
}

TEST(FilesTexts, UploadTexts) {
    // The percentage is cut, not rounded: 42.7 gives 42.
    EXPECT_EQ(percent(0.427), 42);
    EXPECT_EQ(percent(0.99), 99);
    EXPECT_EQ(uploadAccessibleName(u"a.pdf"_s, 0.427), u"Envoi de a.pdf, 42 %"_s);
    EXPECT_EQ(dropQuestion(1), u"1 fichier à téléverser dans la base de connaissances du projet choisi."_s);
    EXPECT_EQ(dropQuestion(2), u"2 fichiers à téléverser dans la base de connaissances du projet choisi."_s);
    EXPECT_EQ(addedToast(1), u"Fichier ajouté au projet"_s);
    EXPECT_EQ(addedToast(2), u"2 fichiers ajoutés au projet"_s);
}

TEST(FilesUploadQueue, ClampsProgressAndIgnoresUnknownIds) {
    FilesUploadQueue queue;
    QSignalSpy changed(&queue, &FilesUploadQueue::changed);
    const QUuid a = queue.add(u"a.pdf"_s);
    const QUuid b = queue.add(u"b.pdf"_s);
    EXPECT_EQ(changed.count(), 2);
    queue.setProgress(a, 1.5);
    queue.setProgress(b, -0.2);
    EXPECT_EQ(queue.items()[0].progress, 1.0);
    EXPECT_EQ(queue.items()[1].progress, 0.0);
    // Counted after the two clamped calls, so the check holds whether or not those emitted the
    // signal.
    const int before = changed.count();
    queue.setProgress(QUuid::createUuid(), 0.5);
    EXPECT_EQ(changed.count(), before);
    queue.remove(a);
    // Stops the test here if the size is wrong, since the next line reads the first item.
    ASSERT_EQ(queue.items().size(), 1);
    EXPECT_EQ(queue.items()[0].name, u"b.pdf"_s);
}

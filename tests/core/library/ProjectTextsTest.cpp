// What the projects screen says about projects, conversations and files, and the names of exports.
#include "library/ProjectTexts.h"
#include "library/ProjectPalette.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Both nouns are set on their own count, by the French rule that 0 and 1 take the singular: "0
// conversation" but "2 conversations". The expected strings are the whole line, separator
// included, so a change of wording or order fails here.
TEST(ProjectTextsTest, CountsLine) {
    Project project;
    // conversationCount is not set before the first check, so the expected "0 conversation" also
    // relies on a fresh Project counting zero conversations.
    project.fileCount = 1;
    EXPECT_EQ(ProjectTexts::countsLine(project), QStringLiteral("0 conversation · 1 fichier"));
    project.conversationCount = 2;
    project.fileCount = 5;
    EXPECT_EQ(ProjectTexts::countsLine(project), QStringLiteral("2 conversations · 5 fichiers"));
    // Five digits come out ungrouped, as "12345", so the number must not go through a locale that
    // adds thousands separators.
    project.conversationCount = 12345;
    EXPECT_EQ(ProjectTexts::countsLine(project), QStringLiteral("12345 conversations · 5 fichiers"));
}

// The current time is passed into conversationSummary rather than read from the clock, which keeps
// the expected ages exact. One conversation is changed step by step, so later checks depend on the
// fields set before them.
TEST(ProjectTextsTest, ConversationRows) {
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-16T12:00:00Z"), Qt::ISODate);
    Conversation conversation;
    conversation.title = QString();
    // lastMessageAt is still unset at this point, so the age falls back to the creation time: 3 *
    // 3600 seconds gives "3 h".
    conversation.createdAt = now.addSecs(-3 * 3600);
    EXPECT_EQ(ProjectTexts::conversationTitle(conversation), QStringLiteral("Sans titre"));
    EXPECT_EQ(ProjectTexts::conversationSymbol(conversation), QStringLiteral("bubble.left"));
    EXPECT_EQ(ProjectTexts::conversationSummary(conversation, now), QStringLiteral("0 message · 3 h"));
    // The fallback title is for an empty title. Three spaces count as a title and come back
    // untouched, so the title must not be trimmed before the test for emptiness.
    conversation.title = QStringLiteral("   ");
    conversation.messageCount = 1;
    // Once a last message exists its time replaces the creation time: the age becomes "5 min"
    // although the conversation is 3 hours old.
    conversation.lastMessageAt = now.addSecs(-5 * 60);
    EXPECT_EQ(ProjectTexts::conversationTitle(conversation), QStringLiteral("   "));
    EXPECT_EQ(ProjectTexts::conversationSummary(conversation, now), QStringLiteral("1 message · 5 min"));
    conversation.messageCount = 2;
    // Archiving changes the symbol and leaves the summary alone. The age is still the 5 minutes
    // since the last message, not the zero minutes since archivedAt.
    conversation.archivedAt = now;
    EXPECT_EQ(ProjectTexts::conversationSummary(conversation, now), QStringLiteral("2 messages · 5 min"));
    EXPECT_EQ(ProjectTexts::conversationSymbol(conversation), QStringLiteral("archivebox"));
}

TEST(ProjectTextsTest, FileSymbolsAndIndexBadges) {
    EXPECT_EQ(ProjectTexts::fileSymbol(QStringLiteral("image/png")), QStringLiteral("photo"));
    EXPECT_EQ(ProjectTexts::fileSymbol(QStringLiteral("audio/mpeg")), QStringLiteral("waveform"));
    EXPECT_EQ(ProjectTexts::fileSymbol(QStringLiteral("application/pdf")), QStringLiteral("doc.text"));
    // MIME types are matched with case, so "Image/png" is not taken for an image and gets the
    // general document symbol, as a PDF does.
    EXPECT_EQ(ProjectTexts::fileSymbol(QStringLiteral("Image/png")), QStringLiteral("doc.text"));

    using Tone = ProjectTexts::IndexBadge::Tone;
    struct Case {
        std::optional<QString> status;
        std::optional<qint64> chunks;
        ProjectTexts::IndexBadge badge;
    };
    // Shared by the rows whose status is not recognised: "error", the wrongly cased "Indexed" and
    // an absent status all give this same badge.
    const ProjectTexts::IndexBadge notIndexed{QStringLiteral("non indexé"), Tone::secondary,
                                              QStringLiteral("minus.circle")};
    // The number of passages shows when the status is "indexed" and the count is above zero: 12
    // gives "indexé · 12 passages", while 0 and an absent count give the bare "indexé". A failed
    // file hides its count, here 3.
    const Case cases[] = {
        {QStringLiteral("indexed"),
         12,
         {QStringLiteral("indexé · 12 passages"), Tone::ok, QStringLiteral("checkmark.circle")}},
        {QStringLiteral("indexed"),
         1,
         {QStringLiteral("indexé · 1 passages"), Tone::ok, QStringLiteral("checkmark.circle")}},
        {QStringLiteral("indexed"),
         0,
         {QStringLiteral("indexé"), Tone::ok, QStringLiteral("checkmark.circle")}},
        {QStringLiteral("indexed"),
         std::nullopt,
         {QStringLiteral("indexé"), Tone::ok, QStringLiteral("checkmark.circle")}},
        {QStringLiteral("pending"),
         std::nullopt,
         {QStringLiteral("indexation…"), Tone::accent, QStringLiteral("clock")}},
        {QStringLiteral("failed"),
         3,
         {QStringLiteral("échec d'indexation"), Tone::danger, QStringLiteral("exclamationmark.triangle")}},
        {QStringLiteral("error"), std::nullopt, notIndexed},
        {QStringLiteral("Indexed"), 4, notIndexed},
        {std::nullopt, std::nullopt, notIndexed},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.status.value_or(QStringLiteral("(absent)")).toStdString());
        Attachment file;
        file.indexStatus = row.status;
        file.chunkCount = row.chunks;
        // The badge is compared as a whole, so text, tone and symbol must all match the row.
        EXPECT_EQ(ProjectTexts::indexBadge(file), row.badge);
    }
}

// The server's name wins when there is one, even if the project is called something else, as the
// row with project "x" shows. Otherwise the name is built as "Projet-", the project's name, a dot
// and the format.
TEST(ProjectTextsTest, ExportNamesAreTheServersOrASafeOneOfOurOwn) {
    struct Case {
        std::optional<QString> server;
        QString project;
        QString format;
        QString expected;
    };
    // The last row has a server name that is present but empty. It is treated like an absent one,
    // so testing the optional alone would not be enough.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Thèse"), QStringLiteral("md"), QStringLiteral("Projet-Thèse.md")},
        {std::nullopt, QStringLiteral("Thèse"), QStringLiteral("json"), QStringLiteral("Projet-Thèse.json")},
        {QStringLiteral("Projet Thèse.md"), QStringLiteral("x"), QStringLiteral("md"),
         QStringLiteral("Projet Thèse.md")},
        {QString(), QStringLiteral("Alpha"), QStringLiteral("md"), QStringLiteral("Projet-Alpha.md")},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(ProjectTexts::exportFileName(row.server, row.project, row.format), row.expected);
    }
    // A name that is a path: the suggestion stays a plain name in the chosen folder.
    for (const QString& name :
         {QStringLiteral("Q3/Q4"), QStringLiteral("../x"), QStringLiteral("../../.bashrc")}) {
        // No server name is given, so the project's name goes through the code that builds our
        // own. The checks leave the replacement for a slash open and fix what matters: no
        // separator, the prefix and the extension.
        const QString suggested = ProjectTexts::exportFileName(std::nullopt, name, QStringLiteral("md"));
        SCOPED_TRACE(suggested.toStdString());
        EXPECT_FALSE(suggested.contains(QLatin1Char('/')));
        EXPECT_TRUE(suggested.startsWith(QStringLiteral("Projet-")));
        EXPECT_TRUE(suggested.endsWith(QStringLiteral(".md")));
    }
    EXPECT_EQ(ProjectTexts::exportMimeType(QStringLiteral("json")), QStringLiteral("application/json"));
    EXPECT_EQ(ProjectTexts::exportMimeType(QStringLiteral("md")), QStringLiteral("text/markdown"));
}

TEST(ProjectPaletteTest, NamesOnlyExactPaletteTexts) {
    // An assertion rather than an expectation: with another number of colours the lookups below
    // are not tried.
    ASSERT_EQ(ProjectPalette::colors().size(), 8);
    EXPECT_EQ(ProjectPalette::defaultColor(), QStringLiteral("#6d9cff"));
    EXPECT_EQ(projectColorName(QStringLiteral("#6d9cff")), QStringLiteral("Bleu"));
    EXPECT_EQ(projectColorName(QStringLiteral("#3cc7d6")), QStringLiteral("Turquoise"));
    // The lookup is by exact text. The default colour written in capitals finds no name, and a
    // text without a name is returned unchanged instead of an empty one.
    EXPECT_EQ(projectColorName(QStringLiteral("#6D9CFF")), QStringLiteral("#6D9CFF"));
    EXPECT_EQ(projectColorName(QStringLiteral("blue")), QStringLiteral("blue"));
}

} // namespace

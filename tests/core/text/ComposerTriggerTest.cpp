// What the composer's draft asks for: slash commands, "@" mentions at its end, or nothing.
#include "text/ComposerTrigger.h"

#include <QList>

#include <gtest/gtest.h>

#include <ostream>

using namespace parlane;

namespace parlane {

inline void PrintTo(const ComposerTrigger& trigger, std::ostream* out) {
    static const char* const kinds[] = {"none", "command", "mention"};
    *out << kinds[static_cast<int>(trigger.kind)] << "(\"" << trigger.query.toStdString() << "\"";
    if (trigger.kind == ComposerTrigger::Kind::mention) {
        *out << ", " << trigger.location << ", " << trigger.length;
    }
    *out << ")";
}

} // namespace parlane

namespace {

QString repeated(const QString& unit, int count) {
    return unit.repeated(count);
}

} // namespace

TEST(ComposerTrigger, Detect) {
    using T = ComposerTrigger;
    const QString letters40 = repeated(QStringLiteral("a"), 40);
    // "/" followed by 80 letters: 81 characters, one too many for a command.
    const QString longCommand =
        QStringLiteral("/") + repeated(QStringLiteral("x"), 76) + QStringLiteral(" @abc");
    // 80 characters, "/" included, each letter carrying a combining accent (two code units).
    const QString accented80 = QStringLiteral("/") + repeated(QStringLiteral("e\u0301"), 79);
    const QString accented81 = accented80 + QStringLiteral("e\u0301");
    const QString emoji = QStringLiteral("\U0001F600");
    struct Row {
        const char* name;
        QString text;
        ComposerTrigger expected;
    };
    const QList<Row> rows = {
        {"empty", QString(), T::none()},
        {"slash alone", QStringLiteral("/"), T::command(QString())},
        {"slash and a word", QStringLiteral("/résumé"), T::command(QStringLiteral("résumé"))},
        {"a path is a command too", QStringLiteral("/usr/lib manque, que faire ?"),
         T::command(QStringLiteral("usr/lib manque, que faire ?"))},
        {"a line feed ends the command; the letters of the last line are no mention", QStringLiteral("/a\nb"),
         T::none()},
        {"81 characters: the mention rule reads the end", longCommand,
         T::mention(QStringLiteral("abc"), longCommand.size() - 4, 4)},
        {"80 characters counted as clusters", accented80, T::command(accented80.sliced(1))},
        {"81 clusters", accented81, T::none()},
        {"slash carrying a combining mark is not a slash", QStringLiteral("/\u0301abc"), T::none()},
        {"space then @", QStringLiteral("bonjour @"), T::mention(QString(), 8, 1)},
        {"@ and three letters", QStringLiteral("@abc"), T::mention(QStringLiteral("abc"), 0, 4)},
        {"after a line feed", QStringLiteral("a\n@abcdef"), T::mention(QStringLiteral("abcdef"), 2, 7)},
        {"inside an address", QStringLiteral("a@b"), T::none()},
        {"a space after the query", QStringLiteral("@abc "), T::none()},
        {"the last @ follows a letter", QStringLiteral("voir @abc x@y"), T::none()},
        {"a tab before the @", QStringLiteral("\t@a"), T::none()},
        {"a no-break space before the @", QStringLiteral("a\u00A0@a"), T::none()},
        {"40 code units", QStringLiteral("@") + letters40, T::mention(letters40, 0, 41)},
        {"41 code units", QStringLiteral("@a") + letters40, T::none()},
        {"a non-BMP character is two units",
         QStringLiteral("x @") + emoji + repeated(QStringLiteral("a"), 38),
         T::mention(emoji + repeated(QStringLiteral("a"), 38), 2, 41)},
        {"a non-BMP character passes the limit",
         QStringLiteral("@") + emoji + repeated(QStringLiteral("a"), 39), T::none()},
        {"a mention after a long draft", repeated(QStringLiteral("mot "), 5000) + QStringLiteral("@gpt"),
         T::mention(QStringLiteral("gpt"), 20000, 4)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(T::detect(row.text), row.expected) << row.name;
    }
}

// Drafts that begin with "/" but are long: the character count reads only their start, and a start
// of long clusters makes it read on rather than guess.
TEST(ComposerTrigger, LongSlashDrafts) {
    using T = ComposerTrigger;
    const QString longDraft = QStringLiteral("/") + repeated(QStringLiteral("mot "), 5000);
    EXPECT_EQ(T::detect(longDraft), T::none());
    // 40 clusters of 30 code units each are read to the end and still make a command.
    const QString stacked =
        QStringLiteral("/") + repeated(QStringLiteral("a") + repeated(QStringLiteral("\u0301"), 29), 40);
    EXPECT_EQ(T::detect(stacked), T::command(stacked.sliced(1)));
    // 81 such clusters do not.
    const QString tooMany =
        QStringLiteral("/") + repeated(QStringLiteral("a") + repeated(QStringLiteral("\u0301"), 29), 80);
    EXPECT_EQ(T::detect(tooMany), T::none());
    // 80 characters whose last one is "a" and a stack of non-BMP combining marks: windows of the
    // text end between the two halves of a mark, and a cut half must not count as a character.
    const QString cut =
        QStringLiteral("/") + repeated(QStringLiteral("a"), 79) + repeated(QStringLiteral("\U0001D167"), 400);
    EXPECT_EQ(T::detect(cut), T::command(cut.sliced(1)));
}

TEST(ComposerTrigger, EqualityAndActivity) {
    using T = ComposerTrigger;
    EXPECT_EQ(T::none(), T::none());
    EXPECT_NE(T::command(QStringLiteral("a")), T::command(QStringLiteral("b")));
    EXPECT_NE(T::mention(QStringLiteral("a"), 0, 2), T::mention(QStringLiteral("a"), 1, 2));
    EXPECT_NE(T::command(QString()), T::mention(QString(), 0, 0));
    EXPECT_FALSE(T::none().isActive());
    EXPECT_TRUE(T::command(QString()).isActive());
    EXPECT_TRUE(T::mention(QString(), 0, 1).isActive());
}

// The one-line preview of a message and the heading of a group of turn variants.
#include "text/OneLinePreview.h"
#include "text/VariantGroupTitle.h"

#include <gtest/gtest.h>

using namespace parlane;

TEST(OneLinePreview, Cases) {
    struct Row {
        const char* name;
        QString text;
        QString expected;
    };
    // A run of breaks collapses to one space, but the spaces beside it are kept: "un", two spaces,
    // a break, two spaces and "deux" give five spaces in a row. Marker pairs are taken from left
    // to right without overlap, so "a****b***c" loses two pairs, then one, and keeps the last
    // asterisk. Single underscores and asterisks are not pairs and remain. Trimming covers Unicode
    // blanks such as the no-break space, but not U+200B, which is a format character.
    const QList<Row> rows = {
        {"blank lines and CR LF vanish", QStringLiteral("un\n\n\ndeux\r\n\r\ntrois"),
         QStringLiteral("un deux trois")},
        {"every Unicode line break", QStringLiteral("a\u000Bb\u000Cc\rd\u0085e\u2028f\u2029g"),
         QStringLiteral("a b c d e f g")},
        {"only breaks, blanks and markers", QStringLiteral("\n  **\r\n__ ``\u2028\t\u00A0"), QString()},
        {"three asterisks keep one", QStringLiteral("***mot***"), QStringLiteral("*mot*")},
        {"backquotes removed", QStringLiteral("lance `make` ici"), QStringLiteral("lance make ici")},
        // "**" goes first: what it leaves of "_**_" is a "__" removed next.
        {"removal order", QStringLiteral("_**_fin"), QStringLiteral("fin")},
        {"no overlap", QStringLiteral("a****b***c"), QStringLiteral("ab*c")},
        {"spaces around a break stay", QStringLiteral("un  \n  deux"), QStringLiteral("un     deux")},
        {"no-break and wide spaces trimmed, inner kept",
         QStringLiteral("\u00A0\u2003\t1\u00A0234\u3000\u202F"), QStringLiteral("1\u00A0234")},
        {"other Markdown untouched", QStringLiteral("# Titre\n- _a_ *b* [lien](https://x.ca)"),
         QStringLiteral("# Titre - _a_ *b* [lien](https://x.ca)")},
        {"a format character is not a blank", QStringLiteral("\u200Bmot"), QStringLiteral("\u200Bmot")},
        {"empty", QString(), QString()},
    };
    // The function is called on the raw text with no preparation, so breaks, markers and outer
    // blanks are all its own work.
    for (const Row& row : rows) {
        EXPECT_EQ(oneLinePreview(row.text), row.expected) << row.name;
    }
}

namespace {

// Makes one text part for each string, in order. An empty list gives a message with no parts at
// all, unlike the "blank" message below, whose single part holds only breaks and a marker. Fields
// other than the id and the parts keep their defaults.
Message message(const QString& id, const QStringList& texts) {
    Message built;
    built.id = id;
    for (const QString& text : texts) {
        built.parts.append(MessagePart(MessagePart::Text{text}));
    }
    return built;
}

// 69 letters, then a woman technologist (a ZWJ sequence of five code units counting as one character).
QString seventyCharacters() {
    // The string has 70 characters but 74 UTF-16 code units. A cut after 70 units would keep only
    // the first half of the surrogate pair that starts the emoji, so these texts fail if the
    // length is measured with QString's size.
    return QString(69, u'a') + QStringLiteral("\U0001F469\u200D\U0001F4BB");
}

} // namespace

TEST(VariantGroupTitle, Cases) {
    ConversationDetail detail;
    // The id "twice" appears on two messages on purpose, so that the lookup must settle on the
    // first. "exact" and "long" sit on either side of the length limit, differing by a single
    // letter.
    detail.messages = {
        message(QStringLiteral("q1"), {QStringLiteral("Bonjour **le** monde\r\n\r\nça va ?")}),
        message(QStringLiteral("exact"), {seventyCharacters()}),
        message(QStringLiteral("long"), {seventyCharacters() + QStringLiteral("b")}),
        message(QStringLiteral("empty"), {}),
        message(QStringLiteral("blank"), {QStringLiteral("\n**\n")}),
        message(QStringLiteral("twice"), {QStringLiteral("premier")}),
        message(QStringLiteral("twice"), {QStringLiteral("second")}),
    };
    struct Row {
        const char* name;
        // No value means the group has no parent message, as for the first question; this is not
        // the same as an id that is not found in the conversation.
        std::optional<QString> parentId;
        QString role;
        // Null stands for a conversation that is not loaded yet. The rows that do have one point
        // at the local variable above, which outlives the table.
        const ConversationDetail* detail;
        QString expected;
    };
    // Only the exact role "user" gives the "Versions" wording; "assistant", "tool" and even "User"
    // give "Réponses". A parent that cannot be found falls back to a title without a quotation,
    // whereas one that is found but has no usable text still gets the quotation marks, with
    // nothing between them. The quoted text goes through the same clean-up as a preview: markers
    // are gone and breaks have become one space. At 71 characters the first 70 are kept and an
    // ellipsis is added.
    const QList<Row> rows = {
        {"first question", std::nullopt, QStringLiteral("user"), &detail,
         QStringLiteral("Versions de la question")},
        {"answers, parent not loaded", QStringLiteral("q1"), QStringLiteral("assistant"), nullptr,
         QStringLiteral("Réponses du tour")},
        {"answers, parent missing", QStringLiteral("gone"), QStringLiteral("assistant"), &detail,
         QStringLiteral("Réponses du tour")},
        {"question, parent missing", QStringLiteral("gone"), QStringLiteral("user"), &detail,
         QStringLiteral("Versions de la question")},
        {"answers to a short question", QStringLiteral("q1"), QStringLiteral("assistant"), &detail,
         QStringLiteral("Réponses à « Bonjour le monde ça va ? »")},
        {"70 characters stay whole", QStringLiteral("exact"), QStringLiteral("user"), &detail,
         QStringLiteral("Versions de la question après « ") + seventyCharacters() + QStringLiteral(" »")},
        {"71 characters are cut after the emoji", QStringLiteral("long"), QStringLiteral("user"), &detail,
         QStringLiteral("Versions de la question après « ") + seventyCharacters() + QStringLiteral("… »")},
        {"parent without text", QStringLiteral("empty"), QStringLiteral("assistant"), &detail,
         QStringLiteral("Réponses à «  »")},
        {"parent text reduced to nothing", QStringLiteral("blank"), QStringLiteral("assistant"), &detail,
         QStringLiteral("Réponses à «  »")},
        {"role compared exactly", QStringLiteral("q1"), QStringLiteral("User"), &detail,
         QStringLiteral("Réponses à « Bonjour le monde ça va ? »")},
        {"first message with the id", QStringLiteral("twice"), QStringLiteral("tool"), &detail,
         QStringLiteral("Réponses à « premier »")},
    };
    // The role and the parent vary independently across the rows, so a failure's name tells which
    // of the two was misread.
    for (const Row& row : rows) {
        EXPECT_EQ(variantGroupTitle(row.parentId, row.role, row.detail), row.expected) << row.name;
    }
}

// Inputs the fuzzer and the scaling checks found: each must parse, chunk and tokenize without a
// crash, with the chunks covering the text and the tokens giving it back.
#include "text/MarkdownParser.h"
#include "text/MathPrescan.h"
#include "text/SyntaxHighlighter.h"

#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace parlane;

namespace {

void runEngine(const QString& text, const char* name) {
    MarkdownParser::parse(text);
    MarkdownParser parser(16);
    QStringList sources;
    for (const MDChunk& chunk : parser.chunks(text)) {
        sources.append(chunk.source);
    }
    EXPECT_EQ(sources, MarkdownParser::splitChunks(text)) << name;
    QString joined;
    for (const CodeToken& token : SyntaxHighlighter::tokenize(text, QStringLiteral("html"))) {
        joined += token.text;
    }
    EXPECT_EQ(joined, text) << name;
}

} // namespace

// The first byte of a fuzzer input chooses the tokenizer's language; the rest is the text.
TEST(FuzzRegression, Findings) {
    const QDir directory(QStringLiteral(PARLANE_TEST_DATA_DIR "/markdown/fuzz"));
    const QStringList files = directory.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QByteArray bytes = test::readFixture(QStringLiteral("markdown/fuzz/") + file);
        runEngine(QString::fromUtf8(bytes.mid(1)), qPrintable(file));
    }
}

// Containers nested thousands deep used to exhaust the stack in the converter's recursion, and
// rendering them back to Markdown took time in the square of the depth.
TEST(FuzzRegression, DeepNesting) {
    struct Row {
        const char* name;
        QString text;
    };
    const QList<Row> rows = {
        {"block quotes", QStringLiteral("> ").repeated(20000) + QStringLiteral("a")},
        {"lists", QStringLiteral("1. ").repeated(10000) + QStringLiteral("b")},
        {"quotes then list", QStringLiteral("> ").repeated(5000) + QStringLiteral("a\n") +
                                 QStringLiteral("> ").repeated(5000) + QStringLiteral("- b")},
        {"emphasis",
         QStringLiteral("*").repeated(20000) + QStringLiteral("c") + QStringLiteral("*").repeated(20000)},
        {"links",
         QStringLiteral("[").repeated(5000) + QStringLiteral("d") + QStringLiteral("](u)").repeated(5000)},
        {"image alt", QStringLiteral("![") + QStringLiteral("_").repeated(5000) + QStringLiteral("e") +
                          QStringLiteral("_").repeated(5000) + QStringLiteral("](u)")},
    };
    for (const Row& row : rows) {
        runEngine(row.text, row.name);
    }
    const QList<MDBlock> quotes = MarkdownParser::parse(rows.first().text);
    ASSERT_EQ(quotes.size(), 1);
    EXPECT_TRUE(quotes.first().plainText().endsWith(QLatin1Char('a')));
}

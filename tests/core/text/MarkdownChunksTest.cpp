// Streaming chunks: where a growing answer is cut, what the cache keeps, and that chunks stay stable
// while an answer streams.
#include "text/MarkdownParser.h"

#include "support/TestSupport.h"

#include "TextPrinters.h"

#include <gtest/gtest.h>

#include <thread>

using namespace parlane;

namespace {

QString utf16(const char16_t* text) {
    return QString::fromUtf16(text);
}

// The chunks are the text's non-blank pieces, in order, separated only by blank lines.
::testing::AssertionResult coversText(QString text, const QList<MDChunk>& chunks) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    qsizetype position = 0;
    for (qsizetype index = 0; index < chunks.size(); ++index) {
        if (chunks[index].id != index) {
            return ::testing::AssertionFailure() << "chunk " << index << " has id " << chunks[index].id;
        }
        const qsizetype found = text.indexOf(chunks[index].source, position);
        if (found < 0 || !QStringView(text).sliced(position, found - position).trimmed().isEmpty()) {
            return ::testing::AssertionFailure() << "chunk " << index << " is not the next piece of the text";
        }
        position = found + chunks[index].source.size();
    }
    if (!QStringView(text).sliced(position).trimmed().isEmpty()) {
        return ::testing::AssertionFailure() << "text left after the last chunk";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(MarkdownChunks, Splitting) {
    struct Row {
        const char* name;
        QString input;
        QStringList expected;
    };
    const QList<Row> rows = {
        {"empty", QString(), {}},
        {"only blank lines", utf16(u"\n  \n\t\n"), {}},
        {"blank lines separate", utf16(u"a\n\n\n \nb"), {utf16(u"a"), utf16(u"b")}},
        {"fence keeps blank lines",
         utf16(u"intro\n```\nx\n\ny\n```\n\nfin"),
         {utf16(u"intro\n```\nx\n\ny\n```"), utf16(u"fin")}},
        {"unclosed fence", utf16(u"```\nx\n\ny"), {utf16(u"```\nx\n\ny")}},
        {"fence indented four spaces", utf16(u"    ```\nx\n\ny"), {utf16(u"    ```\nx"), utf16(u"y")}},
        {"fence after a list marker", utf16(u"- ```\nx\n\ny"), {utf16(u"- ```\nx"), utf16(u"y")}},
        {"short closing run", utf16(u"````\nx\n```\n\ny"), {utf16(u"````\nx\n```\n\ny")}},
        {"closing run with text", utf16(u"```\nx\n``` z\n\ny"), {utf16(u"```\nx\n``` z\n\ny")}},
        {"code span line opens no fence", utf16(u"```a``` b\n\nc"), {utf16(u"```a``` b"), utf16(u"c")}},
        {"display math keeps blank lines",
         utf16(u"$$\na\n\nb\n$$\n\nc"),
         {utf16(u"$$\na\n\nb\n$$"), utf16(u"c")}},
        {"two dollar pairs on one line", utf16(u"$$a$$\n\nb"), {utf16(u"$$a$$"), utf16(u"b")}},
        {"bracket math", utf16(u"\\[\na\n\nb\\]\n\nc"), {utf16(u"\\[\na\n\nb\\]"), utf16(u"c")}},
        {"unclosed display math", utf16(u"$$\na\n\nb\n\nc"), {utf16(u"$$\na\n\nb\n\nc")}},
        {"fence after a blank line inside math",
         utf16(u"$$\na\n\n```\nx\n```"),
         {utf16(u"$$\na\n"), utf16(u"```\nx\n```")}},
        {"CR LF read as LF", utf16(u"a\r\n\r\nb\r\nc"), {utf16(u"a"), utf16(u"b\nc")}},
        {"indented text keeps its spaces", utf16(u"  a  \n\nb"), {utf16(u"  a  "), utf16(u"b")}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MarkdownParser::splitChunks(row.input), row.expected) << row.name;
    }
}

TEST(MarkdownChunks, ChunksAreParsedOnTheirOwn) {
    MarkdownParser parser(100);
    const QList<MDChunk> chunks =
        parser.chunks(utf16(u"1. a\n\n2. b\n\n    suite\n\n[x]: https://x.ca\n\nvoir [x]"));
    ASSERT_EQ(chunks.size(), 5);
    // An ordered list continued after a blank line starts at the number written on its first item.
    EXPECT_EQ(chunks[1].blocks.first().start, 2);
    // An indented continuation becomes code; a reference definition does not cross chunks.
    EXPECT_EQ(chunks[2].blocks.first().kind, MDBlock::Kind::Code);
    EXPECT_EQ(chunks[4].blocks, MarkdownParser::parse(utf16(u"voir [x]")));
}

// Every prefix of a streamed answer: the chunks always cover the text, and only the last chunk of the
// previous step may differ.
TEST(MarkdownChunks, StreamingPrefixes) {
    const QStringList answers = {
        QString::fromUtf8(test::readFixture(QStringLiteral("markdown/answer.md"))),
        utf16(u"Voici :\n\n```python\nx = 1\n\n\ny = 2\n```\n\n$$\na\n\nb\n$$\n\n- un\n- deux\n\n  "
              u"suite\n\nFin."),
        utf16(u"$$\na\n\n```\nx\n\ny\n```\n\nb\r\n\r\n\\[\r\nc\r\n\r\n\\]\r\nd"),
    };
    ASSERT_FALSE(answers.first().isEmpty());
    MarkdownParser parser(6000);
    for (const QString& answer : answers) {
        QList<MDChunk> previous;
        for (qsizetype length = 0; length <= answer.size(); ++length) {
            const QString prefix = answer.first(length);
            const QList<MDChunk> chunks = parser.chunks(prefix);
            ASSERT_TRUE(coversText(prefix, chunks)) << "prefix length " << length;
            QStringList sources;
            for (const MDChunk& chunk : chunks) {
                sources.append(chunk.source);
            }
            // Re-splitting only the end of a grown text gives the same chunks as splitting it whole.
            ASSERT_EQ(sources, MarkdownParser::splitChunks(prefix)) << "prefix length " << length;
            for (qsizetype index = 0; index + 1 < previous.size(); ++index) {
                ASSERT_LT(index, chunks.size());
                ASSERT_EQ(chunks[index], previous[index])
                    << "prefix length " << length << ", chunk " << index;
            }
            previous = chunks;
        }
        QList<MDBlock> whole;
        for (const MDChunk& chunk : previous) {
            whole += chunk.blocks;
        }
        EXPECT_FALSE(whole.isEmpty());
    }
}

TEST(MarkdownChunks, CacheEvictsTheOldestQuarter) {
    MarkdownParser parser(8);
    QStringList paragraphs;
    for (int index = 0; index < 9; ++index) {
        paragraphs << QStringLiteral("paragraphe %1").arg(index);
    }
    paragraphs << QStringLiteral("fin");
    parser.chunks(paragraphs.join(QStringLiteral("\n\n")));
    // Nine chunks stored (the last one is not yet): past 8 keys the 2 oldest go.
    EXPECT_EQ(parser.cacheStatistics().keys, 7);
}

// A chunk that is still growing would leave one cache entry per intermediate text: the last chunk
// is cached only once it is seen again unchanged.
TEST(MarkdownChunks, GrowingLastChunkIsNotCached) {
    MarkdownParser parser(6000);
    QString code = QStringLiteral("```c\n");
    for (int line = 0; line < 200; ++line) {
        code += QStringLiteral("int x%1 = %1;\n").arg(line);
        parser.chunks(code);
    }
    EXPECT_EQ(parser.cacheStatistics().keys, 0);
    const QList<MDChunk> first = parser.chunks(code);
    EXPECT_EQ(parser.cacheStatistics().keys, 1);
    EXPECT_EQ(parser.chunks(code), first);
}

// cmark-gfm toggles a global table of special characters while it parses: concurrent parses must
// still see strikethrough and tables.
TEST(MarkdownChunks, ConcurrentCallsAgree) {
    const QString text = utf16(u"~~a~~ et $x$\n\n| a | b |\n|---|---|\n| ~~1~~ | 2 |\n\n- [x] fait");
    const QList<MDBlock> expected = MarkdownParser::parse(text);
    MarkdownParser parser(16);
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 50; ++round) {
                const QString variant = text + QStringLiteral("\n\nfin %1 %2").arg(thread).arg(round);
                QList<MDBlock> blocks;
                for (const MDChunk& chunk : parser.chunks(variant)) {
                    blocks += chunk.blocks;
                }
                blocks.removeLast();
                if (blocks != expected || MarkdownParser::parse(text) != expected) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
}

// The line protocol shared by every stream: block cutting, field rules, chunk independence and
// the pending-block cap.
#include "streaming/SSEParser.h"

#include <gtest/gtest.h>

namespace parlane {

// GoogleTest finds this printer through the namespace of its argument, so it must stay in parlane
// beside SSEEvent. Moved into the unnamed namespace below, it would no longer be found and
// failures would print less readable events.
void PrintTo(const SSEEvent& event, std::ostream* out) {
    *out << "{" << event.event.toStdString() << ", \"" << event.data.toStdString() << "\", "
         << (event.index ? std::to_string(*event.index) : std::string("none")) << "}";
}

namespace {

// Uses a new parser for each call, so no bytes or retry value pass from one case to the next. A
// block left open at the end gives no event.
QList<SSEEvent> parseWhole(QByteArrayView bytes) {
    SSEParser parser;
    return parser.feed(bytes);
}

// The default name is what the parser reports for a block without an event field. Text is read up
// to the first zero byte, so expected data can't contain one.
SSEEvent message(const char* data, std::optional<qint64> index = std::nullopt, const char* name = "message") {
    return SSEEvent{QString::fromUtf8(name), QString::fromUtf8(data), index};
}

struct BlockCase {
    const char* name;
    QByteArray stream;
    QList<SSEEvent> expected;
};

TEST(SSEParserTest, FieldAndLineRules) {
    // Several rows differ by a single byte. After the colon one space is dropped, while an id
    // loses all blanks around it. An id that isn't a 64-bit integer is ignored but its data still
    // arrives. CR counts only within CR LF, and LF CR LF does not close a block, so "data: a" and
    // "data: b" around it become one event.
    const BlockCase cases[] = {
        {"two data lines", "data: a\ndata: b\n\n", {message("a\nb")}},
        {"named event with id", "event: done\ndata: {}\nid: 12\n\n", {message("{}", 12, "done")}},
        {"no space after colon", "data:a\n\n", {message("a")}},
        {"two spaces keep one", "data:  a\n\n", {message(" a")}},
        {"bare data", "data\n\n", {message("")}},
        {"data with empty value", "data:\n\n", {message("")}},
        {"comment only", ": keep-alive\n\n", {}},
        {"event only", "event: ping\n\n", {}},
        {"id only", "id: 3\n\n", {}},
        {"id with blanks", "id:  42 \ndata: x\n\n", {message("x", 42)}},
        {"id with tab and no-break space", "id:\t7\xC2\xA0\ndata: x\n\n", {message("x", 7)}},
        {"id not a number", "id: abc\ndata: x\n\n", {message("x")}},
        {"id empty", "id:\ndata: x\n\n", {message("x")}},
        {"last id wins", "id: 4\nid: 5\ndata: x\n\n", {message("x", 5)}},
        {"signed ids", "id: -1\ndata: x\n\nid: +9\ndata: y\n\n", {message("x", -1), message("y", 9)}},
        {"id past 64 bits", "id: 9223372036854775808\ndata: x\n\n", {message("x")}},
        {"id at the 64-bit minimum",
         "id: -9223372036854775808\ndata: x\n\n",
         {message("x", std::numeric_limits<qint64>::min())}},
        {"CR LF lines and blank line", "data: a\r\n\r\n", {message("a")}},
        {"CR LF then LF LF", "data: a\r\n\n", {message("a")}},
        {"LF CR LF is no blank line", "data: a\n\r\ndata: b\n\n", {message("a\nb")}},
        {"lone CR stays in value", "data: a\r\rdata: b\n\n", {message("a\r\rdata: b")}},
        {"other letter case", "Event: x\ndata: y\n\n", {message("y")}},
        {"space before name", " event: x\ndata: y\n\n", {message("y")}},
        {"empty event name", "event:\ndata: y\n\n", {message("y", std::nullopt, "")}},
        {"unknown field", "foo: bar\ndata: y\n\n", {message("y")}},
        {"invalid UTF-8 block is skipped alone", "data: \xFF\n\ndata: ok\n\n", {message("ok")}},
        {"never terminated", "data: a\n", {}},
    };
    for (const BlockCase& row : cases) {
        EXPECT_EQ(parseWhole(row.stream), row.expected) << row.name;
    }
}

TEST(SSEParserTest, RetryFieldOutlivesItsBlock) {
    SSEParser parser;
    // A block without data gives no event, yet its retry value is taken and outlasts the blocks
    // that follow.
    EXPECT_TRUE(parser.feed("retry: 3000\n\n").isEmpty());
    EXPECT_EQ(parser.retryMs(), 3000);
    EXPECT_EQ(parser.feed("data: x\n\n"), QList<SSEEvent>{message("x")});
    EXPECT_EQ(parser.retryMs(), 3000);
    // An invalid UTF-8 block changes nothing, even a retry field inside it.
    parser.feed("retry: 10\ndata: \xC3\n\n");
    EXPECT_EQ(parser.retryMs(), 3000);
    parser.feed("retry: soon\n\n");
    // An unreadable value doesn't keep the earlier 3000: it clears it.
    EXPECT_EQ(parser.retryMs(), std::nullopt);
}

// Every way of cutting a stream into two chunks, and byte by byte, gives the events of the whole.
TEST(SSEParserTest, EverySplitPointGivesTheSameEvents) {
    // Chosen so that cuts fall in awkward places: inside characters of two and four bytes, between
    // CR and LF, and within a blank line. The last stream ends in an unfinished block that must
    // stay silent in every cutting.
    const QByteArray streams[] = {
        "event: text\ndata: {\"delta\":\"\xC3\xA9t\xC3\xA9\"}\nid: 1\n\n: ping\n\nid: 2\ndata: b\n\n",
        "data: a\r\n\r\nevent: x\r\ndata: \xF0\x9F\x98\x80\r\nid: 7\r\n\r\ndata: c\n\n",
        "data: a\n\r\ndata: b\n\ndata: a\r\rb\n\nretry: 5\n\ndata: tail\n",
    };
    for (const QByteArray& stream : streams) {
        const QList<SSEEvent> whole = parseWhole(stream);
        // Without this, a parser that returned nothing at all would pass, as both sides of each
        // comparison would be empty.
        ASSERT_FALSE(whole.isEmpty());
        // Both ends are included, so an empty first chunk and an empty second one are tried as
        // well.
        for (qsizetype split = 0; split <= stream.size(); ++split) {
            SSEParser parser;
            QList<SSEEvent> events = parser.feed(QByteArrayView(stream).first(split));
            events += parser.feed(QByteArrayView(stream).sliced(split));
            EXPECT_EQ(events, whole) << "split at " << split << " of " << stream.toStdString();
        }
        SSEParser parser;
        QList<SSEEvent> events;
        // One parser takes all the bytes, since its state between calls is what is being tested.
        for (char byte : stream) {
            events += parser.feed(QByteArrayView(&byte, 1));
        }
        EXPECT_EQ(events, whole) << stream.toStdString();
    }
}

// One byte-order mark opening the stream is no part of it, however the stream is cut into chunks;
// a mark anywhere later is data and spoils the field name after it.
TEST(SSEParserTest, ByteOrderMarkIsDroppedOnceAtTheStartOfTheStream) {
    // The literals are broken after each mark because a hex escape takes every hex digit that
    // follows: "\xBFda" would read the d and a of "data" as part of the number. A second mark, or
    // one before a later block, makes the field name unknown, so that block gives no event. Half a
    // mark isn't dropped either and costs its own block only.
    const BlockCase cases[] = {
        {"mark before the first event",
         "\xEF\xBB\xBF"
         "data:1\n\n\xEF\xBB\xBF"
         "data:2\n\ndata:3\n\n",
         {message("1"), message("3")}},
        {"two marks",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "data:1\n\ndata:2\n\ndata:3\n\n",
         {message("2"), message("3")}},
        {"mark alone then an event", "\xEF\xBB\xBF\n\ndata:1\n\n", {message("1")}},
        {"first bytes of a mark only",
         "\xEF\xBB"
         "data:1\n\ndata:2\n\n",
         {message("2")}},
        {"no mark", "data:1\n\n", {message("1")}},
    };
    for (const BlockCase& row : cases) {
        // Splits at 1 and 2 cut through the opening mark, so the parser can't decide on the first
        // chunk alone whether to drop it.
        for (qsizetype split = 0; split <= row.stream.size(); ++split) {
            SSEParser parser;
            QList<SSEEvent> events = parser.feed(QByteArrayView(row.stream).first(split));
            events += parser.feed(QByteArrayView(row.stream).sliced(split));
            EXPECT_EQ(events, row.expected) << row.name << ", split at " << split;
        }
        SSEParser parser;
        QList<SSEEvent> events;
        for (char byte : row.stream) {
            events += parser.feed(QByteArrayView(&byte, 1));
        }
        EXPECT_EQ(events, row.expected) << row.name << ", byte by byte";
    }
}

TEST(SSEParserTest, MultiByteCharacterFedByteByByteCompletesOnTheLastByte) {
    const QByteArray stream = "data: \xC3\xA9\n\n";
    SSEParser parser;
    // Stops one byte short of the end. Even with the character complete, the event must wait for
    // the second line feed.
    for (qsizetype i = 0; i + 1 < stream.size(); ++i) {
        EXPECT_TRUE(parser.feed(QByteArrayView(stream).sliced(i, 1)).isEmpty());
    }
    EXPECT_EQ(parser.feed(QByteArrayView(stream).last(1)), QList<SSEEvent>{message("\xC3\xA9")});
}

TEST(SSEParserTest, ChunkWithThreeBlocksAndAStartKeepsTheRest) {
    SSEParser parser;
    EXPECT_EQ(parser.feed("data: 1\n\ndata: 2\n\ndata: 3\n\ndata: 4"),
              (QList<SSEEvent>{message("1"), message("2"), message("3")}));
    // The seven bytes are "data: 4", the start of a block whose blank line hasn't come yet.
    EXPECT_EQ(parser.pendingBytes(), 7);
    EXPECT_EQ(parser.feed("\n\n"), QList<SSEEvent>{message("4")});
    EXPECT_EQ(parser.pendingBytes(), 0);
}

TEST(SSEParserTest, UnfinishedBlockPastTheCapOverflowsTheParser) {
    SSEParser parser(64);
    // The finished block is handed out and only the six bytes of "data: " wait. With the 40 added
    // next they make 46, still under the cap of 64.
    EXPECT_EQ(parser.feed("data: ok\n\ndata: "), QList<SSEEvent>{message("ok")});
    EXPECT_FALSE(parser.overflowed());
    // Blocks count one by one: many short ones never reach the cap.
    EXPECT_EQ(parser.feed(QByteArray(40, 'x') + "\n\n").size(), 1);
    // The last three bytes could still begin the blank line: 67 bytes wait, 68 are certainly too many.
    parser.feed(QByteArray(67, 'y'));
    EXPECT_FALSE(parser.overflowed());
    parser.feed("y");
    EXPECT_TRUE(parser.overflowed());
    // Overflow also frees what was waiting. The state is final: the complete block fed next gives
    // no event.
    EXPECT_EQ(parser.pendingBytes(), 0);
    EXPECT_TRUE(parser.feed("\n\ndata: late\n\n").isEmpty());
}

// The cap is on each block, so it holds alike for every cutting of the stream: a block over it in
// one chunk used to pass, and the same bytes in pieces to silence the parser.
TEST(SSEParserTest, TheCapGivesTheSameEventsForEveryCutting) {
    constexpr qsizetype cap = 64;
    struct Case {
        const char* label;
        qsizetype blockBytes; // the middle block, "data: " included
        bool overflows;
    };
    // The rows sit around the cap because up to three more bytes may wait while a blank line could
    // still be forming. At 67 bytes a block fits that margin, yet it must overflow once its end is
    // seen, or the result would depend on the cutting.
    const Case cases[] = {
        {"106 bytes", 106, true},
        {"at the cap", cap, false},
        {"one past", cap + 1, true},
        {"three past", cap + 3, true},
    };
    for (const Case& c : cases) {
        // "data: " takes 6 bytes of the block, so 64 leaves 58 letters; the blank line after it
        // isn't counted.
        const QByteArray stream = "data: a\n\ndata: " + QByteArray(c.blockBytes - 6, 'x') + "\n\ndata: b\n\n";
        // An overflow loses the block over the cap and all that comes after it, "b" included; "a"
        // was complete before and stays.
        const QList<SSEEvent> expected =
            c.overflows
                ? QList<SSEEvent>{message("a")}
                : QList<SSEEvent>{message("a"), message(QByteArray(c.blockBytes - 6, 'x').constData()),
                                  message("b")};
        // The whole stream at once, single bytes, and sizes that put the cuts at different places
        // in the long block and its blank line.
        for (const qsizetype piece :
             {stream.size(), qsizetype(1), qsizetype(3), qsizetype(16), qsizetype(17)}) {
            SSEParser parser(cap);
            QList<SSEEvent> events;
            for (qsizetype at = 0; at < stream.size(); at += piece) {
                // The last piece is usually shorter, and slicing beyond the end of the view is not
                // allowed.
                events += parser.feed(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
            }
            EXPECT_EQ(events, expected) << c.label << " in pieces of " << piece;
            EXPECT_EQ(parser.overflowed(), c.overflows) << c.label << " in pieces of " << piece;
        }
    }
}

} // namespace
} // namespace parlane

// The placeholders of a saved prompt and their filling.
#include "text/PromptTemplate.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <ostream>

using namespace parlane;

namespace {

// The same word in two Unicode forms: the first has a single code point for the accented letter
// (four code units), the second a plain "e" followed by a combining accent (five). A plain QString
// comparison sees them as different, so matching them requires normalisation.
const QString nfc = QStringLiteral("caf\u00E9");
const QString nfd = QStringLiteral("cafe\u0301");

// A name of exactly the given length in ASCII, used on both sides of the limit: 60 is accepted and
// 61 is not.
QString name(int length) {
    return QStringLiteral("n").repeated(length);
}

} // namespace

TEST(PromptTemplate, Variables) {
    struct Row {
        const char* name;
        QString body;
        QList<QString> expected;
    };
    // Names come out trimmed, without duplicates and in order of first appearance. The limit of 60
    // counts code points, not UTF-16 units: 60 emoji take 120 units and still pass. Line breaks
    // are accepted around a name but not inside it, and an overlong or broken name is simply not a
    // placeholder. With three braces on each side, the inner pair still counts.
    const QList<Row> rows = {
        {"none", QStringLiteral("Bonjour"), {}},
        {"with and without spaces is one variable",
         QStringLiteral("{{ a }} et {{a}}"),
         {QStringLiteral("a")}},
        {"order of first appearance",
         QStringLiteral("{{a}} {{b}} {{a}}"),
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"case counts", QStringLiteral("{{Ton}} {{ton}}"), {QStringLiteral("Ton"), QStringLiteral("ton")}},
        {"precomposed and decomposed are one name", QStringLiteral("{{%1}} {{%2}}").arg(nfc, nfd), {nfc}},
        {"blank braces", QStringLiteral("{{ }}"), {}},
        {"inner spaces kept, outer trimmed",
         QStringLiteral("{{  sujet du jour\u00A0}}"),
         {QStringLiteral("sujet du jour")}},
        {"line breaks around the name", QStringLiteral("{{\n sujet \r\n}}"), {QStringLiteral("sujet")}},
        {"a line feed inside the name", QStringLiteral("{{su\njet}}"), {}},
        {"60 characters", QStringLiteral("{{%1}}").arg(name(60)), {name(60)}},
        {"61 characters", QStringLiteral("{{%1}}").arg(name(61)), {}},
        {"60 characters outside the BMP",
         QStringLiteral("{{%1}}").arg(QStringLiteral("\U0001F600").repeated(60)),
         {QStringLiteral("\U0001F600").repeated(60)}},
        {"three braces", QStringLiteral("{{{x}}}"), {QStringLiteral("x")}},
        {"single braces", QStringLiteral("{x} {{y}"), {}},
        // Broken text does not hide the placeholders around it, and a name keeps what was written.
        {"a lone surrogate elsewhere",
         QStringLiteral("{{a}} ") + QChar(0xD800) + QStringLiteral(" {{b}}"),
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"a lone surrogate in a name",
         QStringLiteral("{{x") + QChar(0xDC00) + QStringLiteral("}}"),
         {QStringLiteral("x") + QChar(0xDC00)}},
    };
    // QList comparison is ordered, so a right set of names in the wrong order fails as well.
    for (const Row& row : rows) {
        EXPECT_EQ(PromptTemplate::variables(row.body), row.expected) << row.name;
    }
}

TEST(PromptTemplate, Fill) {
    using Values = QMap<QString, QString>;
    struct Row {
        const char* name;
        QString body;
        // Maps a variable's name to its text. A missing key and a key with an empty value are
        // expected to have the same effect: the placeholder stays.
        Values values;
        QString expected;
    };
    // Filling is a single pass: when x is replaced by "{{y}}", that new text is left alone even
    // though y has a value, while the "{{y}}" written in the body becomes 2. Unfilled placeholders
    // keep their exact inner spacing, because the original text is copied back rather than rebuilt
    // from the name. Keys are normalised like names, so a decomposed key reaches a precomposed
    // placeholder. Blank braces are not listed as a variable, yet they do take the value of an
    // empty key if the map has one.
    const QList<Row> rows = {
        {"both spellings filled",
         QStringLiteral("{{ a }}-{{a}}"),
         {{QStringLiteral("a"), QStringLiteral("1")}},
         QStringLiteral("1-1")},
        {"missing and empty values keep the placeholder as written",
         QStringLiteral("{{ a }} {{  b\t}}"),
         {{QStringLiteral("b"), QString()}},
         QStringLiteral("{{ a }} {{  b\t}}")},
        {"no values", QStringLiteral("x {{a}} y"), {}, QStringLiteral("x {{a}} y")},
        {"three braces keep one on each side",
         QStringLiteral("{{{x}}}"),
         {{QStringLiteral("x"), QStringLiteral("1")}},
         QStringLiteral("{1}")},
        {"a value holding a placeholder is not filled again",
         QStringLiteral("{{x}} {{y}}"),
         {{QStringLiteral("x"), QStringLiteral("{{y}}")}, {QStringLiteral("y"), QStringLiteral("2")}},
         QStringLiteral("{{y}} 2")},
        {"values are not trimmed",
         QStringLiteral("<{{x}}>"),
         {{QStringLiteral("x"), QStringLiteral(" a ")}},
         QStringLiteral("< a >")},
        {"a decomposed key fills a precomposed name",
         QStringLiteral("{{%1}}").arg(nfc),
         {{nfd, QStringLiteral("noir")}},
         QStringLiteral("noir")},
        {"blank braces stay without an empty name",
         QStringLiteral("a {{ }} b"),
         {{QStringLiteral("x"), QStringLiteral("1")}},
         QStringLiteral("a {{ }} b")},
        {"blank braces take an empty name's value",
         QStringLiteral("a {{ }} b"),
         {{QString(), QStringLiteral("1")}},
         QStringLiteral("a 1 b")},
        {"61 characters stay",
         QStringLiteral("{{%1}}").arg(name(61)),
         {{name(61), QStringLiteral("1")}},
         QStringLiteral("{{%1}}").arg(name(61))},
        {"a lone surrogate is copied",
         QStringLiteral("{{a}}") + QChar(0xD800) + QStringLiteral("{{b}}"),
         {{QStringLiteral("a"), QStringLiteral("1")}},
         QStringLiteral("1") + QChar(0xD800) + QStringLiteral("{{b}}")},
        {"text around and between kept",
         QStringLiteral("Résume {{sujet}}, ton {{ton}}."),
         {{QStringLiteral("sujet"), QStringLiteral("la lettre")}},
         QStringLiteral("Résume la lettre, ton {{ton}}.")},
    };
    // The result is compared whole, so text before, between and after the placeholders is checked
    // along with the replacements.
    for (const Row& row : rows) {
        EXPECT_EQ(PromptTemplate::fill(row.body, row.values), row.expected) << row.name;
    }
}

// The expression is compiled once and then only read: threads filling at the same time agree.
TEST(PromptTemplate, SharedAcrossThreads) {
    // Repeating without a separator gives 100 placeholders, with the end of one copy touching the
    // start of the next. This makes each call long enough for the threads to overlap.
    const QString body = QStringLiteral("{{a}} et {{ b }}").repeated(50);
    const QMap<QString, QString> values = {{QStringLiteral("a"), QStringLiteral("1")},
                                           {QStringLiteral("b"), QStringLiteral("2")}};
    const QString expected = QStringLiteral("1 et 2").repeated(50);
    // Atomic because the four threads may increment it at the same moment; a plain int would be a
    // data race and could lose counts.
    std::atomic<int> mismatches = 0;
    QList<QThread*> threads;
    for (int index = 0; index < 4; ++index) {
        // Captures by reference, so the body, the values, the expected text and the counter must
        // outlive the threads; the waits further down ensure that. The first three are const and
        // only read, so they need no lock.
        threads.append(QThread::create([&] {
            // Fifty rounds in four threads make 200 fills, which gives more chances of overlap
            // than a single call each.
            for (int round = 0; round < 50; ++round) {
                if (PromptTemplate::fill(body, values) != expected) {
                    ++mismatches;
                }
            }
        }));
        // QThread::create returns a thread that is not yet running. Starting it inside the loop
        // lets the earlier ones work while the later ones are created.
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        // Must come before the delete: destroying a QThread that is still running ends the
        // program. The caller owns what create returns, hence the explicit delete.
        thread->wait();
        delete thread;
    }
    // Read only after the threads have been waited for, so the count is final.
    EXPECT_EQ(mismatches, 0);
    ASSERT_TRUE(PromptTemplate::placeholderRegex().has_value());
}

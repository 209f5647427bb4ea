// Code blocks: header texts, copying exactly the code with the timed "Copié" state, the wrap switch,
// the colour cache's keys and its guard against colliding keys.
#include "rendering/CodeBlockView.h"
#include "rendering/CodeHighlighting.h"
#include "rendering/CodeTextView.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace parlane;
using namespace std::chrono_literals;

namespace {

// The visible label is lower-cased while the accessible name keeps the language as it was given.
// Without a language the label falls back to "texte" and the accessible name has nothing after its
// prefix.
TEST(CodeBlockView, HeaderNamesTheLanguage) {
    struct Case {
        std::optional<QString> language;
        QString label;
        QString accessible;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("texte"), QStringLiteral("Bloc de code ")},
        {QStringLiteral("Python"), QStringLiteral("python"), QStringLiteral("Bloc de code Python")},
        {QStringLiteral("<b>js</b>"), QStringLiteral("<b>js</b>"), QStringLiteral("Bloc de code <b>js</b>")},
    };
    for (const Case& c : cases) {
        CodeBlockView view(c.language, QStringLiteral("x = 1"), 14);
        EXPECT_EQ(view.languageLabel()->text(), c.label);
        // text() returns the same characters whatever the format, so only this check catches a
        // label that would render "<b>js</b>" as bold markup.
        EXPECT_EQ(view.languageLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(view.accessibleName(), c.accessible);
    }
}

TEST(CodeBlockView, CopyPutsExactlyTheCodeAndShowsCopiedForAWhile) {
    test::ManualClock clock;
    // The tab, the accent, the spaces before the last line break and that break itself would each
    // reveal a copy that trims or reformats the code.
    const QString code = QStringLiteral("def f():\n\treturn \"é\"  \n");
    CodeBlockView view(QStringLiteral("python"), code, 14, nullptr, &clock);
    EXPECT_EQ(view.copyButton()->text(), QStringLiteral("Copier"));
    EXPECT_EQ(view.copyButton()->objectName(), QStringLiteral("copy-code"));
    EXPECT_EQ(view.copyButton()->accessibleName(), QStringLiteral("Copier le code"));

    view.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), code);
    EXPECT_TRUE(view.isCopied());
    EXPECT_EQ(view.copyButton()->text(), QStringLiteral("Copié"));

    // The two steps add up to 1599 ms, and the next millisecond ends the state at 1600 ms. A timer
    // restarted by the second press would last until 2600 ms and fail the check after it.
    clock.advance(1000ms);
    view.copyButton()->click(); // a second press does not cancel the first one's timer
    clock.advance(599ms);
    EXPECT_TRUE(view.isCopied());
    clock.advance(1ms);
    EXPECT_FALSE(view.isCopied());
    EXPECT_EQ(view.copyButton()->text(), QStringLiteral("Copier"));
}

TEST(CodeBlockView, WrapButtonSwitchesLongLinesFromScrollingToWrapping) {
    const QString longLine = QString(QStringLiteral("mot ")).repeated(60);
    CodeBlockView view(QStringLiteral("text"), longLine, 14);
    view.resize(400, view.heightForWidth(400));
    view.show();
    QApplication::processEvents();
    EXPECT_FALSE(view.wraps());
    EXPECT_EQ(view.wrapButton()->toolTip(), QStringLiteral("Couper les lignes longues"));
    EXPECT_EQ(view.wrapButton()->accessibleName(), QStringLiteral("Retour à la ligne automatique"));
    // Both later heights are taken at this same width of 400, so only the wrap mode can make them
    // differ from this one.
    const int unwrapped = view.body()->heightForWidth(400);

    view.wrapButton()->click();
    EXPECT_TRUE(view.wraps());
    EXPECT_EQ(view.wrapButton()->toolTip(), QStringLiteral("Ne plus couper les lignes"));
    EXPECT_GT(view.body()->heightForWidth(400), unwrapped);

    view.wrapButton()->click();
    EXPECT_FALSE(view.wraps());
    EXPECT_EQ(view.body()->heightForWidth(400), unwrapped);
}

TEST(CodeHighlighting, SameCodeUnderTwoLanguagesMakesTwoEntries) {
    // The cache is shared by the whole process, so it must be emptied before its entries can be
    // counted.
    CodeHighlighting::clearCache();
    const QString code = QStringLiteral("let x = \"a\" // note");
    const auto swift = CodeHighlighting::highlighted(code, QStringLiteral("swift"));
    EXPECT_EQ(CodeHighlighting::highlighted(code, QStringLiteral("swift")), swift) << "a hit is the entry";
    CodeHighlighting::highlighted(code, QStringLiteral("js"));
    CodeHighlighting::highlighted(code, std::nullopt);
    // Swift, js and no language make three entries; the repeated swift request adds none.
    EXPECT_EQ(CodeHighlighting::cacheSize(), 3);
    EXPECT_FALSE(swift->ranges.isEmpty());
    EXPECT_TRUE(CodeHighlighting::highlighted(code, std::nullopt)->ranges.isEmpty());
}

TEST(CodeHighlighting, CollidingKeyNeverShowsAnotherBlocksCode) {
    CodeHighlighting::clearCache();
    // The key joins the language, the code's length and the number passed in: "a = 1" has 5
    // characters, hence "python|5|7". "b = 2" is as long, so the same number gives it the same
    // key.
    const QString key = CodeHighlighting::key(QStringLiteral("a = 1"), QStringLiteral("python"), 7);
    EXPECT_EQ(key, QStringLiteral("python|5|7"));
    const auto first = CodeHighlighting::highlighted(key, QStringLiteral("a = 1"), QStringLiteral("python"));
    const auto second = CodeHighlighting::highlighted(key, QStringLiteral("b = 2"), QStringLiteral("python"));
    // This is read after the second call took over the key: a result already handed out must keep
    // its own code.
    EXPECT_EQ(first->code, QStringLiteral("a = 1"));
    EXPECT_EQ(second->code, QStringLiteral("b = 2"));
    EXPECT_EQ(CodeHighlighting::highlighted(key, QStringLiteral("b = 2"), QStringLiteral("python")), second);
    // The newcomer replaces the entry under the shared key instead of standing beside it.
    EXPECT_EQ(CodeHighlighting::cacheSize(), 1);
}

TEST(CodeHighlighting, CacheKeepsAtMostItsCapacity) {
    CodeHighlighting::clearCache();
    for (int index = 0; index < CodeHighlighting::capacity + 20; ++index) {
        CodeHighlighting::highlighted(QString::number(index), QStringLiteral("c"));
    }
    EXPECT_EQ(CodeHighlighting::cacheSize(), CodeHighlighting::capacity);
}

TEST(CodeBlockView, HugeBlockIsShownWithoutColours) {
    // The repeated line has 26 characters, so 400000 / 26 + 1 = 15385 copies give 400010
    // characters, which the next line cuts to exactly 400000.
    QString code = QStringLiteral("int x = 1; // commentaire\n").repeated(400000 / 26 + 1);
    code.truncate(400000);
    CodeBlockView view(QStringLiteral("cpp"), code, 14);
    EXPECT_TRUE(view.body()->highlighted().ranges.isEmpty());
    // A QTextDocument counts one closing paragraph separator that is not part of the code, hence
    // the 1 taken off.
    EXPECT_EQ(view.body()->document()->characterCount() - 1, code.size());
}

} // namespace

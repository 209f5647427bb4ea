// A reasoning text, folded to one line until clicked, then a selectable text with 3 px between its
// lines; and the text run it is shown in.
#include "chat/ReasoningView.h"
#include "chat/PlainTextRun.h"
#include "design/DesignTokens.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

TEST(ReasoningView, StartsFoldedAndTogglesWithItsHeader) {
    ReasoningView view(QStringLiteral("Première étape.\nDeuxième étape."), false, 14);
    view.resize(500, view.heightForWidth(500));
    // The folded height is kept as the reference for both directions: opening must add the body's
    // height to it, and closing must come back to exactly this value.
    const int folded = view.heightForWidth(500);
    EXPECT_FALSE(view.isExpanded());
    EXPECT_TRUE(view.body()->isHidden());
    EXPECT_EQ(view.headerText(), QStringLiteral("Raisonnement"));
    EXPECT_EQ(view.header()->accessibleName(), QStringLiteral("Afficher le raisonnement"));

    view.header()->click();
    EXPECT_TRUE(view.isExpanded());
    EXPECT_EQ(view.header()->accessibleName(), QStringLiteral("Masquer le raisonnement"));
    // isExpanded changes at the click, but the opening itself runs over time, so the height is
    // only measured once reveal has reached 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.reveal() == 1.0; }, parlane::test::patience(2000)));
    EXPECT_FALSE(view.body()->isHidden());
    // The body is measured at 490, a little narrower than the view, and the 1 px of slack absorbs
    // rounding.
    EXPECT_GT(view.heightForWidth(500), folded + view.body()->heightForWidth(490) - 1);
    // Select all needs a body that takes keyboard selection. The selected text must come back with
    // a plain newline, not the paragraph separator that QTextCursor uses.
    QTest::keyClick(view.body(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.body()->selectedText(), QStringLiteral("Première étape.\nDeuxième étape.")) << "selectable";

    view.header()->click();
    // The body's hidden state is read after reveal is back at 0, when the closing has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.reveal() == 0.0; }, parlane::test::patience(2000)));
    EXPECT_TRUE(view.body()->isHidden());
    EXPECT_EQ(view.heightForWidth(500), folded);
}

TEST(ReasoningView, StreamingChangesOnlyTheWordsAndTheSizeFollowsTheTranscript) {
    ReasoningView view(QStringLiteral("…"), true, 20);
    EXPECT_EQ(view.headerText(), QStringLiteral("Raisonnement en cours"));
    // The view is opened while still streaming, so that the end of streaming has an open state it
    // could wrongly reset.
    view.toggle();
    view.setStreaming(false);
    EXPECT_EQ(view.headerText(), QStringLiteral("Raisonnement"));
    EXPECT_TRUE(view.isExpanded()) << "the end of streaming neither opens nor closes it";
    // 0.92 × 20 = 18.4 px.
    EXPECT_EQ(view.body()->font().pixelSize(), DesignTokens::uiFont(18.4).pixelSize());
    // The second comparison proves that the factor is applied, as the body must not end up with
    // the font of the full 20.
    EXPECT_NE(view.body()->font().pixelSize(), DesignTokens::uiFont(20).pixelSize());
}

// From the top of one line to the top of the next, in a run of `spacing` at 500 px.
int linePitch(PlainTextRun& run) {
    run.resize(500, run.heightForWidth(500));
    return run.cursorRect(int(run.text().indexOf(u'\n')) + 1).top() - run.cursorRect(0).top();
}

TEST(ReasoningView, TheTextHasThreePixelsBetweenItsLinesAndNoneAfterTheLast) {
    ReasoningView view(QStringLiteral("Première étape.\nDeuxième étape."), false, 14);
    PlainTextRun* body = view.body();
    // A second run with the same font and text but no spacing serves as the baseline, so the
    // differences below come from the spacing alone and not from the font's own line height.
    PlainTextRun tight(ColorRole::text2, body->font(), 0);
    tight.setText(body->text());
    EXPECT_NEAR(linePitch(*body) - linePitch(tight), 3, 1);
    // Spacing added after the last line as well would make the difference about 6, well outside
    // the tolerance of 1.
    EXPECT_NEAR(body->heightForWidth(500) - tight.heightForWidth(500), 3, 1) << "one gap between two lines";
}

TEST(PlainTextRun, ShowsTextVerbatimAndKeepsAppendingWhileItGrows) {
    PlainTextRun run(ColorRole::text, DesignTokens::uiFont(14), 4);
    // Read as HTML the tags would vanish from the plain text, and read as Markdown the stars and
    // backquotes would.
    run.setText(QStringLiteral("<b>pas du gras</b> & *ni* `code`"));
    EXPECT_EQ(run.toPlainText(), QStringLiteral("<b>pas du gras</b> & *ni* `code`"));
    run.setText(QStringLiteral("Une ligne"));
    // The new text starts with the old one, as it does while an answer streams in; the result must
    // be the whole text once, with no repeated beginning.
    run.setText(QStringLiteral("Une ligne\net la suite"));
    EXPECT_EQ(run.toPlainText(), QStringLiteral("Une ligne\net la suite"));
    // The newline starts a second block and not just a soft line break inside the first.
    EXPECT_EQ(run.document()->blockCount(), 2);
    EXPECT_EQ(run.palette().color(QPalette::Text), DesignTokens::shared().color(ColorRole::text));
    EXPECT_GE(run.naturalWidth(), QFontMetrics(run.font()).horizontalAdvance(QStringLiteral("et la suite")));
}

} // namespace

// A reasoning text, folded to one line until clicked.
#include "chat/ReasoningView.h"
#include "design/DesignTokens.h"
#include "design/TokenLabel.h"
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
    const int folded = view.heightForWidth(500);
    EXPECT_FALSE(view.isExpanded());
    EXPECT_TRUE(view.body()->isHidden());
    EXPECT_EQ(view.headerText(), QStringLiteral("Raisonnement"));
    EXPECT_EQ(view.header()->accessibleName(), QStringLiteral("Afficher le raisonnement"));

    view.header()->click();
    EXPECT_TRUE(view.isExpanded());
    EXPECT_EQ(view.header()->accessibleName(), QStringLiteral("Masquer le raisonnement"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.reveal() == 1.0; }, parlane::test::patience(2000)));
    EXPECT_FALSE(view.body()->isHidden());
    EXPECT_GT(view.heightForWidth(500), folded + view.body()->heightForWidth(490) - 1);
    EXPECT_EQ(view.body()->textInteractionFlags() & Qt::TextSelectableByMouse, Qt::TextSelectableByMouse);

    view.header()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.reveal() == 0.0; }, parlane::test::patience(2000)));
    EXPECT_TRUE(view.body()->isHidden());
    EXPECT_EQ(view.heightForWidth(500), folded);
}

TEST(ReasoningView, StreamingChangesOnlyTheWordsAndTheSizeFollowsTheTranscript) {
    ReasoningView view(QStringLiteral("…"), true, 20);
    EXPECT_EQ(view.headerText(), QStringLiteral("Raisonnement en cours"));
    view.toggle();
    view.setStreaming(false);
    EXPECT_EQ(view.headerText(), QStringLiteral("Raisonnement"));
    EXPECT_TRUE(view.isExpanded()) << "the end of streaming neither opens nor closes it";
    // 0.92 × 20 = 18.4 px.
    EXPECT_EQ(view.body()->font().pixelSize(), DesignTokens::uiFont(18.4).pixelSize());
    EXPECT_NE(view.body()->font().pixelSize(), DesignTokens::uiFont(20).pixelSize());
}

} // namespace

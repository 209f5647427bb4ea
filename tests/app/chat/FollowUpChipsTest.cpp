// The suggested follow-ups under the last answer.
#include "chat/FollowUpChips.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace parlane;

namespace {

TEST(FollowUpChips, ShowsTheFirstThreeAndHandsBackTheExactText) {
    QStringList chosen;
    // Five suggestions exceed the three shown. The second has outer spaces, an ampersand and tags,
    // which trimming, mnemonic handling or markup would alter.
    const QStringList suggestions = {QStringLiteral("Un"), QStringLiteral("  Deux & <b>trois</b> "),
                                     QStringLiteral("Trois"), QStringLiteral("Quatre"),
                                     QStringLiteral("Cinq")};
    FollowUpChips chips(suggestions, [&](const QString& prompt) { chosen.append(prompt); });
    const QList<FollowUpChip*> shown = chips.chips();
    // This stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(chips.accessibleName(), QStringLiteral("Suites proposées"));
    EXPECT_EQ(shown[0]->objectName(), QStringLiteral("followup"));
    shown[1]->click();
    // A click runs the callback before it returns, so the choice can be compared at once, and one
    // click must add exactly one entry.
    EXPECT_EQ(chosen, QStringList{suggestions[1]});
    EXPECT_TRUE(FollowUpChips({}, [](const QString&) {}).chips().isEmpty());
}

TEST(FollowUpChips, ALongPromptTakesTwoLinesAndIsCutAfterThem) {
    const QString prompt =
        QStringLiteral("Prépare un résumé pour le conseil d'administration, en trois points courts, "
                       "sans jargon financier, avec une recommandation claire pour le prochain "
                       "trimestre et les risques à surveiller.");
    FollowUpChip chip(prompt);
    const QStringList lines = chip.lines(320);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    // The narrower width would need more lines for the same prompt, so equal heights show that
    // both stop at two.
    EXPECT_EQ(chip.heightForWidth(320), chip.heightForWidth(200)) << "never more than two lines";
    EXPECT_LT(FollowUpChip(QStringLiteral("Court")).heightForWidth(320), chip.heightForWidth(320));
    // Text that fits comes back as a single unchanged line, without the ellipsis.
    EXPECT_EQ(FollowUpChip(QStringLiteral("Court")).lines(320), QStringList{QStringLiteral("Court")});
}

} // namespace

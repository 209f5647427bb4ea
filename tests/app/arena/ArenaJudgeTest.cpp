// The Arena's judge panel: the hint and when the button is enabled, the judge menu, and the verdict
// with its mapping, cost and fold, over stored comparisons of the devserver.
#include "ArenaFixture.h"

#include "arena/ArenaJudgeCard.h"
#include "arena/ArenaJudgePanel.h"
#include "arena/ArenaVerdictView.h"
#include "design/ElidedLabel.h"
#include "design/FigureLabel.h"
#include "design/LumenLine.h"
#include "design/ModelChip.h"
#include "design/TextButton.h"
#include "design/TokenLabel.h"
#include "rendering/MarkdownView.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane::test {
namespace {

using ArenaJudgeTest = ArenaFixture;
using JudgeState = ArenaJudgePanel::JudgeState;

// The two conditions are checked in a fixed order. A missing comparison id is reported before too
// few answers, and the general notice about the anonymous reading appears only when nothing is
// missing.
TEST_F(ArenaJudgeTest, HintSaysWhatIsMissingFirst) {
    const QString anonymous =
        u"Lecture anonyme (A, B, C…) par un modèle\u00A0: une opinion, facturée comme une requête."_s;
    struct Case {
        bool hasComparison;
        qsizetype answered;
        QString hint;
    };
    // The second row proves the order: three answers would be enough, yet the hint still asks for
    // a stored comparison. The last two rows sit on either side of the threshold, one answer
    // against two.
    const Case cases[] = {
        {false, 0, u"Disponible une fois la comparaison enregistrée."_s},
        {false, 3, u"Disponible une fois la comparaison enregistrée."_s},
        {true, 1, u"Il faut au moins deux réponses sans erreur."_s},
        {true, 2, anonymous},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArenaJudgePanel::hintText(c.hasComparison, c.answered), c.hint) << c.answered;
    }
}

TEST_F(ArenaJudgeTest, EachConditionAloneDisablesTheButton) {
    // The fields are set by position. As the case names below show, they are judging, having a
    // comparison id, running, the number of answers and having a judge model. Swapping two of the
    // bool fields in the struct would still compile and change what these rows test.
    const JudgeState ready{false, true, false, 2, true};
    EXPECT_TRUE(ArenaJudgePanel::canJudge(ready));
    struct Case {
        const char* name;
        JudgeState state;
    };
    // A row differs from the ready state in the one condition it is named after, so a false result
    // has a single cause. The last row has three answers instead of two, which is still enough, so
    // only the absent judge model can refuse it.
    const Case cases[] = {
        {"judging", {true, true, false, 2, true}},
        {"no comparison id", {false, false, false, 2, true}},
        {"running", {false, true, true, 2, true}},
        {"one answer", {false, true, false, 1, true}},
        {"no judge model", {false, true, false, 3, false}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ArenaJudgePanel::canJudge(c.state)) << c.name;
    }
}

TEST_F(ArenaJudgeTest, MappingNamesAndCost) {
    // The fixture's made() uses the id as display name. A full dated name is set here so that the
    // shortening shows: "Claude Sonnet 4 (2025-05-14)" must come out as "Sonnet 4", without the
    // maker's word or the date.
    AIModel dated = made(u"claude-sonnet-4"_s, u"anthropic"_s);
    dated.displayName = u"Claude Sonnet 4 (2025-05-14)"_s;
    useCatalog({dated, made(u"gpt-4.1"_s)});
    ArenaJudge judge;
    // B and C are not in the catalogue, so their names come from the id with its route prefix
    // removed. Only the first part goes: "local:qwen3:8b" keeps its second colon and reads
    // "qwen3:8b".
    judge.mapping = {{u"A"_s, u"claude-sonnet-4"_s},
                     {u"B"_s, u"or:meta-llama/llama-4"_s},
                     {u"C"_s, u"local:qwen3:8b"_s},
                     {u"D"_s, u"gpt-4.1"_s}};
    EXPECT_EQ(ArenaVerdictView::mappingText(judge, *catalog),
              u"A = Sonnet 4 · B = meta-llama/llama-4 · C = qwen3:8b · D = gpt-4.1"_s);
    EXPECT_EQ(ArenaVerdictView::mappingText(ArenaJudge{}, *catalog), QString());

    // No cost has been set on this verdict yet, so a dash stands in its place rather than a zero
    // amount. Once set, 0.0042 keeps its four decimals.
    EXPECT_EQ(ArenaVerdictView::costText(judge), u"— · estimé"_s);
    judge.costUsd = 0.0042;
    EXPECT_EQ(ArenaVerdictView::costText(judge), u"0.0042 $ · estimé"_s);

    EXPECT_EQ(ArenaJudgePanel::menuTitle(u"Kimi K2"_s, u"openrouter"_s), u"Kimi K2 — OpenRouter"_s);
    EXPECT_EQ(ArenaJudgePanel::menuTitle(u"o3"_s, u"direct"_s), u"o3"_s);
}

// The steps build on each other: the fold and the chosen judge carry over from one to the next.
// The card is shown at the start because Qt reports a child as not visible while its window is
// hidden.
TEST_F(ArenaJudgeTest, PanelFollowsAStoredComparisonAndItsVerdict) {
    loadCatalog();
    model->applyDefaults(catalog->selectableModels()); // picks the judge model
    ArenaJudgeCard card(*model, *catalog);
    card.resize(900, 400);
    card.show();
    ArenaJudgePanel& panel = *card.panel();
    EXPECT_FALSE(panel.judgeButton()->isEnabled()); // nothing shown yet
    EXPECT_EQ(panel.hintLabel()->text(), u"Disponible une fois la comparaison enregistrée."_s);
    EXPECT_FALSE(panel.verdictView()->isVisible());

    ASSERT_TRUE(open(u"cmp_seed_quebec"_s));
    ASSERT_FALSE(model->judgeModel().isEmpty());
    EXPECT_TRUE(panel.judgeButton()->isEnabled());
    EXPECT_EQ(panel.judgeButton()->text(), u"Réévaluer"_s); // the stored comparison has a verdict
    EXPECT_EQ(panel.judgeChip()->identity().id, model->judgeModel());

    ArenaVerdictView& verdict = *panel.verdictView();
    ASSERT_TRUE(verdict.isVisible());
    // Two chips with different roles: the panel's names the model that would judge next, the
    // verdict's names the one that wrote the verdict on display.
    EXPECT_EQ(verdict.judgeChip()->identity().id, u"claude-opus-4"_s);
    EXPECT_EQ(verdict.costLabel()->text(), u"0.0042 $ · estimé"_s);
    EXPECT_EQ(verdict.mappingLabel()->text(), ArenaVerdictView::mappingText(*model->judge(), *catalog));
    EXPECT_TRUE(verdict.mappingLabel()->text().startsWith(u"A = "_s));
    EXPECT_EQ(verdict.markdown()->text(), model->judge()->text);
    EXPECT_FALSE(verdict.disclaimerLabel()->text().isEmpty());
    EXPECT_LE(verdict.textArea()->height(), ArenaVerdictView::maxTextHeight);

    // Folding hides only the text, and stays folded for the next verdict.
    verdict.foldButton()->click();
    EXPECT_FALSE(panel.showVerdict());
    EXPECT_FALSE(verdict.textArea()->isVisible());
    EXPECT_TRUE(verdict.disclaimerLabel()->isVisible());
    EXPECT_EQ(verdict.foldButton()->title(), u"Lire l'avis"_s);

    // No judge model: the face reads "—" and the button is disabled, the hint unchanged.
    model->setJudgeModel(QString());
    EXPECT_EQ(panel.judgeChip()->identity().name, u"—"_s);
    EXPECT_FALSE(panel.judgeButton()->isEnabled());
    // Enables the button again for the click below. The id also differs from the stored verdict's
    // claude-opus-4, so the chip check at the end passes only once the new verdict has replaced
    // the old one.
    model->setJudgeModel(u"gpt-4.1"_s);

    QSignalSpy judging(model.get(), &ArenaViewModel::judgingChanged);
    panel.judgeButton()->click();
    // The judging state is set inside the click itself, so the glow, the note and the disabled
    // buttons can be checked at once. The answer cannot be handled before qWaitFor runs the event
    // loop.
    EXPECT_TRUE(model->judging());
    EXPECT_TRUE(card.glow()->active());
    EXPECT_TRUE(panel.progressNote()->isVisible());
    EXPECT_FALSE(panel.judgeButton()->isEnabled());
    EXPECT_FALSE(panel.judgeMenuButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->judging(); }, patience(20'000)));
    EXPECT_FALSE(card.glow()->active());
    EXPECT_FALSE(panel.progressNote()->isVisible());
    EXPECT_EQ(verdict.judgeChip()->identity().id, u"gpt-4.1"_s);
    EXPECT_FALSE(verdict.textArea()->isVisible()); // still folded
}

// The key ties each letter to its model and the hint says what a verdict is: in a card as narrow as
// the window's least size leaves it, both go on lines of their own rather than lose their words.
TEST_F(ArenaJudgeTest, ANarrowCardKeepsTheKeyAndTheHintWhole) {
    loadCatalog();
    model->applyDefaults(catalog->selectableModels());
    // Here the comparison is open before the card exists, so the card must take up the model's
    // present state when built instead of following a change.
    ASSERT_TRUE(open(u"cmp_seed_quebec"_s));
    ArenaJudgeCard card(*model, *catalog);
    card.resize(380, 400);
    card.show();
    EXPECT_TRUE(soundLayout(card));
    EXPECT_FALSE(card.panel()->verdictView()->mappingLabel()->isElided());
    EXPECT_FALSE(card.panel()->hintLabel()->isElided());
}

TEST_F(ArenaJudgeTest, MenuListsTheQuickModelsAndSetsTheJudge) {
    loadCatalog();
    ArenaJudgePanel panel(*model, *catalog);
    // Runs what opening the menu would trigger, without putting a popup on screen. The actions are
    // read only after this signal.
    emit panel.judgeMenu()->aboutToShow();
    const QList<QAction*> actions = panel.judgeMenu()->actions();
    const QList<AIModel> quickModels = catalog->quickModels();
    // An ASSERT, because the loop below indexes the quick models by the position of the action.
    ASSERT_EQ(actions.size(), quickModels.size());
    for (qsizetype index = 0; index < actions.size(); ++index) {
        const AIModel& quick = quickModels.at(index);
        EXPECT_EQ(actions.at(index)->data().toString(), quick.id);
        EXPECT_EQ(actions.at(index)->text().endsWith(u" — OpenRouter"_s), quick.route == u"openrouter"_s);
    }
    actions.last()->trigger();
    EXPECT_EQ(model->judgeModel(), quickModels.last().id);
    EXPECT_EQ(panel.judgeChip()->identity().id, model->judgeModel());
}

TEST_F(ArenaJudgeTest, OneAnswerOfThreeIsNotEnough) {
    loadCatalog();
    ArenaJudgePanel panel(*model, *catalog);
    // The script fails the models whose id says "broken".
    startRun({u"claude-sonnet-4"_s, u"demo/broken-a"_s, u"demo/broken-b"_s});
    // Checked before the event loop has run since the start, so no comparison id has arrived and
    // the first reason applies.
    EXPECT_EQ(panel.hintLabel()->text(), u"Disponible une fois la comparaison enregistrée."_s);
    waitRunEnded();
    ASSERT_TRUE(model->comparisonId().has_value());
    // Failed models do not count as answers: three chosen minus two broken leaves one, below the
    // two required. The id exists by now, so the hint moves on to the second reason.
    EXPECT_EQ(model->answeredCount(), 1);
    EXPECT_EQ(panel.hintLabel()->text(), u"Il faut au moins deux réponses sans erreur."_s);
    EXPECT_FALSE(panel.judgeButton()->isEnabled());
}

// The text area takes the height of its text at the width it is given (at most the limit) in the
// same layout pass as the header and the disclaimer, whichever comes first: the text or the showing.
TEST_F(ArenaJudgeTest, TheVerdictsTextTakesItsHeightWithoutCoveringTheDisclaimer) {
    loadCatalog();
    const QString shortText = u"**A** est plus précise."_s;
    QString longText;
    for (int i = 0; i < 30; ++i) {
        longText += u"- Point %1\u00A0: la réponse A cite ses sources, B non.\n"_s.arg(i);
    }
    struct Step {
        const char* name;
        QString text;
        bool capped;
    };
    // Short and long texts alternate so that the area has to shrink as well as grow. A height kept
    // from the previous step would fail the next one.
    const Step steps[] = {{"empty", QString(), false},
                          {"short", shortText, false},
                          {"long", longText, true},
                          {"short again", shortText, false},
                          {"long again", longText, true}};
    for (const bool textFirst : {true, false}) {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* verdict = new ArenaVerdictView(*catalog);
        layout->addWidget(verdict);
        // The stretch takes the spare height of the 500-pixel column, so the verdict view is not
        // pulled taller than it asks to be.
        layout->addStretch(1);
        column.resize(600, 500);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.name) + (textFirst ? ", text first" : ", shown first"));
            ArenaJudge judge;
            judge.text = step.text;
            judge.disclaimer = u"Évaluation générée par un modèle\u00A0: une opinion, pas une vérité."_s;
            if (textFirst) {
                column.hide();
                verdict->setJudge(judge);
                column.show();
            } else {
                // After the first step the column is already visible and this call changes
                // nothing, so the later texts arrive in a view that is on screen.
                column.show();
                verdict->setJudge(judge);
            }
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
            EXPECT_TRUE(soundLayout(column)); // also lets every posted layout request run

            QScrollArea* text = verdict->textArea();
            // The height the whole text needs at the width the area really has. Short texts must
            // get exactly this, long ones are cut to the limit and scroll.
            const int page = text->widget()->heightForWidth(text->width());
            if (step.capped) {
                EXPECT_GT(page, ArenaVerdictView::maxTextHeight);
                EXPECT_EQ(text->height(), ArenaVerdictView::maxTextHeight);
            } else {
                EXPECT_LT(text->height(), ArenaVerdictView::maxTextHeight);
                EXPECT_EQ(text->height(), step.text.isEmpty() ? 0 : page);
            }
            const QWidget* line = verdict->disclaimerLabel()->parentWidget();
            // QRect::bottom() is the last row inside the rectangle, hence the +1: an area at y 40
            // with height 100 ends at 139, and the disclaimer's line may start at 140.
            EXPECT_GE(line->y(), text->geometry().bottom() + 1);
            EXPECT_LE(line->geometry().bottom(), verdict->height() - 1);
            // The label wraps, so it must get at least the height its text needs at its final
            // width, or its last words would be cut.
            EXPECT_GE(verdict->disclaimerLabel()->height(),
                      verdict->disclaimerLabel()->heightForWidth(verdict->disclaimerLabel()->width()));
        }
    }
}

} // namespace
} // namespace parlane::test

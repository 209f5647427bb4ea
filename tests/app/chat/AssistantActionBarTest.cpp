// The bar under a finished answer: copy, regenerate (click or long press), branch, ignored parameters.
#include "chat/AssistantActionBar.h"
#include "RowFixture.h"
#include "chat/IgnoredParametersBadge.h"
#include "chat/RegenerateButton.h"
#include "chat/VersionSwitcher.h"
#include "design/IconButton.h"
#include "design/ModelTexts.h"
#include "design/PlainText.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

using namespace parlane;

namespace {

class AssistantActionBarTest : public test::RowFixture {
protected:
    // The store and the toasts belong to the base class, so they exist before the bar is built and
    // outlive it.
    AssistantActionBar bar{store, toasts};

    // The number in the id is padded to two digits, for example index 7 gives "maker/model-07", so
    // text order and number order agree. The models are favourites so that they qualify as quick
    // models.
    QList<AIModel> models(int count) {
        QList<AIModel> result;
        for (int index = 0; index < count; ++index) {
            result.append(
                test::pickerModel({.id = QStringLiteral("maker/model-%1").arg(index, 2, 10, QLatin1Char('0')),
                                   .favorite = true}));
        }
        return result;
    }

    // Reads a freshly filled menu as plain texts. A separator becomes "|" followed by its title,
    // so a bare line reads "|" and a titled section "|Avec un autre modèle". The menu is gone on
    // return; a test that triggers actions has to fill its own.
    QStringList regenerateMenu() {
        QMenu menu;
        bar.fillRegenerateMenu(&menu);
        QStringList texts;
        for (QAction* action : menu.actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("|") + action->text() : action->text());
        }
        return texts;
    }
};

TEST_F(AssistantActionBarTest, CopyWritesThePlainTextAndSaysSo) {
    const Message answer = message(QStringLiteral("answer-every-part.json"));
    bar.setInput(input(answer));
    ASSERT_TRUE(bar.copyButton()->isEnabled());
    bar.copyButton()->click();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), answer.visibleText());
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_EQ(toasts.current()->text, QStringLiteral("Réponse copiée"));
    EXPECT_FALSE(toasts.current()->isError);
}

// The copy button is never disabled: an answer of only tool calls copies its empty text, and says so.
TEST_F(AssistantActionBarTest, AnAnswerWithoutTextCopiesAnEmptyText) {
    Message toolsOnly = message(QStringLiteral("answer-every-part.json"));
    // Keeps only the fifth part of the sample answer, which is a tool call. Reordering the parts
    // in that JSON file would change what this test covers.
    toolsOnly.parts = {toolsOnly.parts[4]};
    bar.setInput(input(toolsOnly));
    // The clipboard gets some other text first; if it started out empty, the check for an empty
    // text would pass even if nothing was copied.
    QApplication::clipboard()->setText(QStringLiteral("d'avant"));
    EXPECT_TRUE(bar.copyButton()->isEnabled());
    bar.copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_EQ(toasts.current()->text, QStringLiteral("Réponse copiée"));
}

TEST_F(AssistantActionBarTest, TheIgnoredParametersBadgeCountsAndExplains) {
    bar.setInput(input(message(QStringLiteral("answer-every-part.json"))));
    IgnoredParametersBadge* badge = bar.ignoredBadge();
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->text(), QStringLiteral("2 non appliqués"));
    // The sample has two ignored parameters and so shows only the plural; the singular is checked
    // by calling the text function with 1.
    EXPECT_EQ(IgnoredParametersBadge::badgeText(1), QStringLiteral("1 non appliqué"));
    const QList<AppliedParameters::Ignored> ignored =
        message(QStringLiteral("answer-every-part.json")).appliedParameters()->ignored;
    EXPECT_EQ(IgnoredParametersBadge::toolTipText(ignored),
              QStringLiteral("Paramètres non appliqués : temperature (non pris en charge par ce modèle) ; "
                             "maxOutputTokens (plafonné à 32 000)"));
    // The accessible name carries the same facts as the tooltip, but with commas in place of the
    // brackets.
    EXPECT_EQ(badge->accessibleName(),
              QStringLiteral("Paramètres non appliqués : temperature, non pris en charge par ce modèle ; "
                             "maxOutputTokens, plafonné à 32 000"));
    // The same badge object is kept across inputs: an answer with no ignored parameters hides it.
    bar.setInput(input(message(QStringLiteral("answer-tool-runs.json"))));
    EXPECT_TRUE(badge->isHidden());
}

TEST_F(AssistantActionBarTest, TheRegenerateMenuOffersFourteenQuickModelsThenTheCatalogue) {
    bar.setInput(input(message(QStringLiteral("answer-tool-runs.json"))));
    EXPECT_EQ(regenerateMenu(), (QStringList{QStringLiteral("Régénérer"), QStringLiteral("|"),
                                             QStringLiteral("|Avec un autre modèle"),
                                             QStringLiteral("Choisir dans le catalogue…")}));
    // Twenty favourites are more than the menu takes, so the cut at fourteen shows.
    applyModels(models(20));
    const QStringList texts = regenerateMenu();
    // Three entries come first (the plain action, a line and the section title), then fourteen
    // models and the catalogue entry, 18 in all. The models therefore sit at 3 to 16 and the
    // catalogue at 17.
    ASSERT_EQ(texts.size(), 3 + 14 + 1);
    EXPECT_EQ(texts[3], shortNameWithRoute(store.quickModels()[0]));
    EXPECT_EQ(texts[16], shortNameWithRoute(store.quickModels()[13]));
    EXPECT_EQ(texts.last(), QStringLiteral("Choisir dans le catalogue…"));

    QMenu menu;
    bar.fillRegenerateMenu(&menu);
    // Separators count as actions, so index 3 is the first quick model and index 4 the second,
    // which is `quickModels()[1]` in the log.
    menu.actions()[4]->trigger();
    menu.actions().last()->trigger();
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("regenerate msg_tools ") + store.quickModels()[1].id,
                                      QStringLiteral("regenerateWithPicker msg_tools")}));
}

TEST_F(AssistantActionBarTest, AClickRegeneratesAtOnceAndALongPressOpensTheMenu) {
    bar.setInput(input(message(QStringLiteral("answer-tool-runs.json"))));
    bar.show();
    RegenerateButton* button = bar.regenerateButton();
    EXPECT_EQ(button->objectName(), QStringLiteral("regenerate"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Régénérer"));
    bool menuShown = false;
    // `aboutToShow` fires just before the menu appears, so closing it right there would come too
    // early. The zero timer puts the close off until the event loop runs again.
    QObject::connect(button->menu(), &QMenu::aboutToShow, &context, [&] {
        menuShown = true;
        QTimer::singleShot(0, button->menu(), &QMenu::close);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The dash stands where the menu test has a model's id: a plain click names no other model.
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("regenerate msg_tools -")});
    EXPECT_FALSE(menuShown);

    QTest::mousePress(button, Qt::LeftButton);
    // The button stays pressed while the event loop runs, so the long press can take effect. The
    // release must come after this wait, or the press would count as a click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuShown; }, parlane::test::patience(3000)));
    QTest::mouseRelease(button, Qt::LeftButton);
    // The single entry is the one from the first click; neither the long press nor its release
    // added another.
    EXPECT_EQ(log.calls.size(), 1) << "a long press does not regenerate";
}

TEST_F(AssistantActionBarTest, ActionsThatStartATurnWaitWhileOneRuns) {
    const QList<Message> versions = {message(QStringLiteral("answer-tool-runs.json")),
                                     message(QStringLiteral("answer-every-part.json"))};
    // The second of two versions is shown, so the counter reads "2/2", with a way back and none
    // forward.
    RowInput shown = input(versions[1], versions);
    bar.setInput(shown);
    // Several versions keep the bar at full opacity; the switcher steps back.
    EXPECT_EQ(bar.targetOpacity(), 1.0);
    EXPECT_EQ(bar.versionSwitcher()->counterText(), QStringLiteral("2/2"));
    EXPECT_TRUE(bar.versionSwitcher()->previousButton()->isEnabled());
    EXPECT_FALSE(bar.versionSwitcher()->nextButton()->isEnabled());
    bar.forkButton()->click();
    bar.versionSwitcher()->previousButton()->click();
    // The fork names the answer on screen, while the switcher names the version to go to, here the
    // first one.
    EXPECT_EQ(log.calls,
              (QStringList{QStringLiteral("fork msg_every"), QStringLiteral("showVersion msg_tools")}));

    shown.isBusy = true;
    // Only the busy flag differs from the input before, so the buttons that were enabled above are
    // now off because of it. Copying starts no turn and stays available.
    bar.setInput(shown);
    EXPECT_FALSE(bar.regenerateButton()->isEnabled());
    EXPECT_FALSE(bar.forkButton()->isEnabled());
    EXPECT_FALSE(bar.versionSwitcher()->previousButton()->isEnabled());
    EXPECT_TRUE(bar.copyButton()->isEnabled());

    // One version: half opacity at rest, full while the pointer is over the answer.
    bar.setInput(input(versions[0]));
    // This input carries no list of versions and is not busy, so the bar falls back to its resting
    // opacity.
    EXPECT_EQ(bar.targetOpacity(), 0.5);
    bar.setHovering(true);
    EXPECT_EQ(bar.targetOpacity(), 1.0);
}

// The lens works on an answer the server has named, also while another turn runs.
TEST_F(AssistantActionBarTest, TheLensButtonExaminesANamedAnswer) {
    RowInput shown = input(message(QStringLiteral("answer-every-part.json")));
    shown.isBusy = true;
    bar.setInput(shown);
    IconButton* lens = bar.lensButton();
    EXPECT_EQ(lens->objectName(), QStringLiteral("lens-button"));
    EXPECT_EQ(lens->toolTip(),
              PlainText::toolTip(QStringLiteral("Vovodavi Voru : résumer, expliquer, vérifier…")));
    // A click on a disabled button does nothing, so this stops the test here and not at an empty
    // log further down.
    ASSERT_TRUE(lens->isEnabled());
    lens->click();
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("lens msg_every")});
    // The input is still busy and only the id changes, so the temporary id alone is what turns the
    // lens off.
    shown.message.id = QStringLiteral("tmp_0A1B");
    bar.setInput(shown);
    EXPECT_FALSE(lens->isEnabled());
}

} // namespace

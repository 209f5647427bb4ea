// One answer column: its identity and subtitle, what each phase of a model's answer shows, the
// actions a finished answer offers, the adopt menu over the conversation list, and copying.
#include "ArenaFixture.h"

#include "arena/ArenaColumnView.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/LumenLine.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/SourcedFigure.h"
#include "rendering/MarkdownView.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace parlane::test {
namespace {

// Builds a column view on the fixture's catalogue, conversations and toasts, and records the
// actions it asks for instead of carrying them out. The tests can then check what a click or a
// menu entry requests without involving the arena's model.
class ArenaColumnViewTest : public ArenaFixture {
protected:
    std::unique_ptr<ArenaColumnView> make(const ArenaColumn& column,
                                          const ArenaColumnView::State& state = {}) {
        // The callbacks write into this fixture, so the view must not outlive it. The tests keep
        // the returned pointer in a local variable, which is destroyed before the fixture.
        ArenaColumnView::Actions actions;
        actions.prefer = [this] { ++preferred; };
        actions.continueWithModel = [this] { ++continued; };
        actions.adopt = [this](const std::optional<QString>& id) { adoptedInto.append(id); };
        auto view = std::make_unique<ArenaColumnView>(
            column, state, ArenaColumnView::Services{*catalog, *conversations, *toasts}, std::move(actions));
        view->resize(360, 600);
        view->show();
        // Lets the pending show and layout events run, so that a test reads a settled view.
        QApplication::processEvents();
        return view;
    }
    // Asks whether the widget would be visible with its window, which takes hidden parents into
    // account but not the state of the window itself.
    static bool shown(QWidget* widget) { return widget->isVisibleTo(widget->window()); }
    // The menu's entries: text, "—" for a separator, and "(…)" around a disabled entry.
    static QStringList entries(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions()) {
            // A titled section is also a separator for Qt, so the text is tested as well: only a
            // bare separator becomes a dash, and a section keeps its title.
            if (action->isSeparator() && action->text().isEmpty()) {
                texts.append(u"—"_s);
            } else {
                // Marking disabled entries in the text lets one list comparison check the wording,
                // the order and the enabled state.
                texts.append(action->isEnabled() ? action->text() : u"("_s + action->text() + u")"_s);
            }
        }
        return texts;
    }

    int preferred = 0;
    int continued = 0;
    // Targets in the order they were asked for; an empty optional stands for a new conversation.
    QList<std::optional<QString>> adoptedInto;
};

// Sets by hand the fields the subtitle depends on, so that the rules can be tested without a
// catalogue.
ModelIdentity identityOf(const QString& route, bool catalogOnly = false,
                         const QString& creator = u"OpenAI"_s) {
    ModelIdentity identity(u"model"_s);
    identity.route = route;
    identity.isCatalogOnly = catalogOnly;
    identity.creatorName = creator;
    return identity;
}

TEST_F(ArenaColumnViewTest, SubtitleTakesTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        std::optional<QString> servedBy;
        bool streaming;
        QString text;
        ModelIdentity identity;
        QString subtitle;
    };
    // The rules in order of precedence: the provider that served the answer, the streaming state,
    // the local route, the catalogue-only mark, then the remaining routes. Several rows satisfy
    // two rules to prove the order: "local" is also catalogue only, and "served by, finished" has
    // a local route. An empty provider counts as none, and a bare id such as "anthropic" is shown
    // under its proper name.
    const Case cases[] = {
        {"served by, while streaming", u"Groq"_s, true, QString(), identityOf(u"openrouter"_s),
         u"Servi par Groq"_s},
        {"served by, finished", u"Groq"_s, false, u"x"_s, identityOf(u"local"_s), u"Servi par Groq"_s},
        {"served by a bare id", u"anthropic"_s, false, u"x"_s, identityOf(u"direct"_s),
         u"Servi par Anthropic"_s},
        {"empty served by", QString(), true, QString(), identityOf(u"direct"_s), u"Envoi…"_s},
        {"streaming text", std::nullopt, true, u"Bon"_s, identityOf(u"local"_s), u"Réponse en cours"_s},
        {"local", std::nullopt, false, u"x"_s, identityOf(u"local"_s, true),
         u"Inférence locale Orchane AI"_s},
        {"catalogue only", std::nullopt, false, u"x"_s, identityOf(u"openrouter"_s, true),
         u"Catalogue OpenRouter · non testé par le banc"_s},
        {"openrouter", std::nullopt, false, u"x"_s, identityOf(u"openrouter"_s), u"Via OpenRouter"_s},
        {"direct", std::nullopt, false, u"x"_s, identityOf(u"direct"_s, false, u"Anthropic"_s),
         u"API directe · Anthropic"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArenaColumn column(u"model"_s);
        column.servedBy = c.servedBy;
        column.text = c.text;
        EXPECT_EQ(ArenaColumnView::subtitle(column, c.streaming, c.identity), c.subtitle);
    }
}

TEST_F(ArenaColumnViewTest, IdentityOfAModelOutsideTheCatalogueComesFromItsAnnouncement) {
    loadCatalog();
    // The announcement contradicts the catalogue on purpose, to show that it is ignored for a
    // model the catalogue knows.
    ArenaColumn known(u"gpt-4.1"_s);
    known.displayName = u"Autre nom"_s;
    known.route = u"openrouter"_s;
    const ModelIdentity catalogued = ArenaColumnView::identity(known, *catalog);
    EXPECT_TRUE(catalogued.isKnown);
    EXPECT_EQ(catalogued.route, u"direct"_s); // the catalogue's entry is used unchanged

    // This id is not in the catalogue, so the name, logo and route can only come from the
    // announcement.
    ArenaColumn announced(u"or:demo/nouveau"_s);
    announced.displayName = u"Nouveau modèle"_s;
    announced.logo = u"openai"_s;
    announced.route = u"local"_s;
    ModelIdentity identity = ArenaColumnView::identity(announced, *catalog);
    EXPECT_FALSE(identity.isKnown);
    EXPECT_EQ(identity.name, u"Nouveau modèle"_s);
    EXPECT_EQ(identity.logo, u"openai"_s);
    EXPECT_EQ(identity.route, u"local"_s);

    // An empty announced name is no name: the identity falls back on the id without its "or:"
    // prefix.
    announced.displayName = QString();
    identity = ArenaColumnView::identity(announced, *catalog);
    EXPECT_EQ(identity.name, u"demo/nouveau"_s); // derived from the id
}

TEST_F(ArenaColumnViewTest, EachPhaseShowsItsSubtitleAnswerAreaAndActions) {
    useCatalog({made(u"gpt-4.1"_s)});
    struct Case {
        const char* name;
        bool running;
        bool done;
        QString text;
        QString reasoning;
        std::optional<QString> error;
        ArenaColumnView::Phase phase;
        QString subtitle;
        QString placeholder;
        bool reasoningShown;
        QString reasoningTitle;
        bool streaming;
        bool actions;
        bool choices; // prefer and adopt
    };
    using P = ArenaColumnView::Phase;
    // Built from the identity the catalogue gives, so the expected subtitle does not repeat a
    // creator name defined elsewhere.
    const QString route =
        u"API directe · "_s + ArenaColumnView::identity(ArenaColumn(u"gpt-4.1"_s), *catalog).creatorName;
    const QString summary = u"Raisonnement (résumé)"_s;
    // A few rows are less obvious than their names. A done column has finished even while the run
    // goes on for others. An error alone does not end an answer: until done is set the column
    // still waits. Reasoning without text leaves the subtitle at "Envoi…", because only text
    // changes it. A column with text that is neither running nor done looks finished but offers no
    // action.
    const Case cases[] = {
        {"sending",
         true,
         false,
         {},
         {},
         {},
         P::sending,
         u"Envoi…"_s,
         u"En attente du premier jeton…"_s,
         false,
         {},
         true,
         false,
         false},
        {"thinking",
         true,
         false,
         {},
         u"Je pèse…"_s,
         {},
         P::thinking,
         u"Envoi…"_s,
         u"Le modèle réfléchit…"_s,
         true,
         u"Raisonnement en cours"_s,
         true,
         false,
         false},
        {"answering",
         true,
         false,
         u"Voici"_s,
         u"Je pèse…"_s,
         {},
         P::answering,
         u"Réponse en cours"_s,
         {},
         true,
         summary,
         true,
         false,
         false},
        {"finished", true, true, u"Voici"_s, {}, {}, P::finished, route, {}, false, {}, false, true, true},
        {"finished with error and text",
         false,
         true,
         u"Voi"_s,
         {},
         u"Coupé"_s,
         P::finishedWithError,
         route,
         {},
         false,
         {},
         false,
         true,
         false},
        {"finished with error only",
         false,
         true,
         {},
         u"Je pèse…"_s,
         u"Coupé"_s,
         P::finishedWithError,
         route,
         {},
         true,
         summary,
         false,
         false,
         false},
        {"finished empty",
         false,
         true,
         {},
         {},
         {},
         P::finishedEmpty,
         route,
         u"Aucune réponse."_s,
         false,
         {},
         false,
         false,
         false},
        {"error while the run goes on",
         true,
         false,
         {},
         {},
         u"Refusé"_s,
         P::sending,
         u"Envoi…"_s,
         u"En attente du premier jeton…"_s,
         false,
         {},
         true,
         false,
         false},
        {"neither streaming nor done",
         false,
         false,
         u"Voici"_s,
         {},
         {},
         P::finished,
         route,
         {},
         false,
         {},
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArenaColumn column(u"gpt-4.1"_s);
        column.done = c.done;
        column.text = c.text;
        column.reasoning = c.reasoning;
        column.error = c.error;
        // The second flag says the comparison is stored, so when prefer and adopt are missing it
        // is because of the phase and not because there is nothing to act on.
        auto view = make(column, {c.running, true, false, std::nullopt, false});
        EXPECT_EQ(view->phase(), c.phase);
        EXPECT_EQ(view->subtitleText(), c.subtitle);
        EXPECT_EQ(view->placeholderText(), c.placeholder);
        EXPECT_EQ(shown(view->reasoningToggle()), c.reasoningShown);
        // The title is checked only when the toggle is on screen.
        if (c.reasoningShown) {
            EXPECT_EQ(view->reasoningToggle()->text(), c.reasoningTitle);
        }
        EXPECT_EQ(shown(view->markdownView()), !c.text.isEmpty());
        EXPECT_EQ(view->markdownView()->text(), c.text);
        // No error must leave the box's text empty, and the error pill must come and go with it.
        EXPECT_EQ(view->errorBoxText(), c.error.value_or(QString()));
        EXPECT_EQ(view->pillTexts().contains(u"Erreur"_s), c.error.has_value());
        // The progress line and the chip's breathing follow the same state, so they must start and
        // stop together.
        EXPECT_EQ(view->progressLine()->active(), c.streaming);
        EXPECT_EQ(view->chip()->options().breathing, c.streaming);
        EXPECT_EQ(shown(view->actionsRow()), c.actions);
        // With the row hidden, its buttons cannot be seen either. When it is shown, copying is
        // offered even for an interrupted answer, while preferring and adopting require one that
        // ended without error.
        if (c.actions) {
            EXPECT_EQ(shown(view->preferButton()), c.choices);
            EXPECT_EQ(shown(view->adoptButton()), c.choices);
            EXPECT_TRUE(shown(view->copyButton()));
        }
    }
}

TEST_F(ArenaColumnViewTest, ServedByWinsInEveryPhase) {
    ArenaColumn column(u"gpt-4.1"_s);
    column.servedBy = u"Azure"_s;
    auto view = make(column, {true, false, false, std::nullopt, false});
    EXPECT_EQ(view->subtitleText(), u"Servi par Azure"_s);
    column.text = u"Bonjour"_s;
    column.done = true;
    // Updates the existing view instead of building a new one, so this also checks that a change
    // of phase keeps the provider in the subtitle.
    view->setColumn(column);
    EXPECT_EQ(view->subtitleText(), u"Servi par Azure"_s);
}

TEST_F(ArenaColumnViewTest, ActionsFollowWhatTheComparisonAllows) {
    ArenaColumn column(u"gpt-4.1"_s);
    column.done = true;
    column.text = u"Réponse"_s;
    struct Case {
        const char* name;
        ArenaColumnView::State state;
        bool preferEnabled;
        QString preferText;
        bool adoptEnabled;
        QString adoptText;
        QStringList pills;
    };
    // Prefer and adopt both need a stored comparison, even though the answer itself is finished.
    // An answer already preferred can still be adopted but not preferred again, and an adoption
    // under way blocks only the adopt button. The pill carries either the preference or the letter
    // given for the verdict.
    const Case cases[] = {
        {"not stored yet",
         {false, false, false, std::nullopt, false},
         false,
         u"Préférer"_s,
         false,
         u"Adopter"_s,
         {}},
        {"during a run",
         {true, false, false, std::nullopt, false},
         false,
         u"Préférer"_s,
         false,
         u"Adopter"_s,
         {}},
        {"stored", {false, true, false, std::nullopt, false}, true, u"Préférer"_s, true, u"Adopter"_s, {}},
        {"preferred",
         {false, true, true, std::nullopt, false},
         false,
         u"Préférée"_s,
         true,
         u"Adopter"_s,
         {u"Préférée"_s}},
        {"adopting",
         {false, true, false, u"B"_s, true},
         true,
         u"Préférer"_s,
         false,
         u"Adoption…"_s,
         {u"B"_s}},
    };
    // One view goes through the states in turn, so each row must also undo the one before: after
    // "preferred", the button reads "Préférer" again and the pill is gone.
    auto view = make(column);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setState(c.state);
        EXPECT_EQ(view->preferButton()->isEnabled(), c.preferEnabled);
        EXPECT_EQ(view->preferButton()->text(), c.preferText);
        EXPECT_EQ(view->adoptButton()->isEnabled(), c.adoptEnabled);
        EXPECT_EQ(view->adoptButton()->text(), c.adoptText);
        EXPECT_EQ(view->pillTexts(), c.pills);
    }
    // click() does nothing on a disabled button, so the view is first put in a state where
    // preferring is allowed.
    view->setState({false, true, false, std::nullopt, false});
    view->preferButton()->click();
    EXPECT_EQ(preferred, 1);
}

TEST_F(ArenaColumnViewTest, AdoptMenuOffersTheFirstEightConversations) {
    ArenaColumn column(u"gpt-4.1"_s);
    column.done = true;
    column.text = u"Réponse"_s;
    auto view = make(column, {false, true, false, std::nullopt, false});
    // No conversation listed: no section.
    view->refreshAdoptMenu();
    EXPECT_EQ(entries(view->adoptMenu()),
              QStringList({u"Dans une nouvelle conversation"_s, u"—"_s,
                           u"Nouvelle conversation vide avec ce modèle (invite copiée)"_s}));

    // Twelve conversations are more than the menu lists, so the limit of eight is actually
    // reached.
    server.state().conversations().useTwelve();
    run([&](auto finished) { conversations->refresh(&context, finished); });
    ASSERT_EQ(conversations->items().size(), 12);
    // Emitting the signal stands in for opening the menu, which would need a popup on screen. It
    // also proves that the menu refills itself when it opens, without a call to
    // refreshAdoptMenu().
    emit view->adoptMenu()->aboutToShow();
    const QStringList shown = entries(view->adoptMenu());
    // The header is a section, or a separator and a disabled entry where the style draws none.
    const qsizetype header = shown.indexOf(QRegularExpression(u".*Dans une conversation existante.*"_s));
    // At least 1, because the entry for a new conversation comes before the header.
    ASSERT_GE(header, 1);
    // Up to and including the header there are header + 1 entries; then come the eight
    // conversations, a separator and the last entry.
    ASSERT_EQ(shown.size(), header + 1 + 8 + 2);
    // The ampersand is doubled in "Recettes && desserts" because Qt reads a single one in a menu
    // text as the mark of a shortcut letter.
    EXPECT_EQ(shown.mid(header + 1, 8),
              QStringList({u"Plan de voyage à Québec"_s, u"Sans titre"_s, u"Recettes && desserts"_s,
                           u"Budget du mois"_s, u"Révision de code"_s, u"Lettre de motivation"_s,
                           u"Entretien du vélo"_s, u"Liste d'épicerie"_s}));
    EXPECT_EQ(shown.mid(header + 9),
              QStringList({u"—"_s, u"Nouvelle conversation vide avec ce modèle (invite copiée)"_s}));

    // entries() gives one text per action, so positions found in the texts are valid here too. The
    // first conversation is at header + 1, which puts the third, conv_few_3, at header + 3.
    const QList<QAction*> actions = view->adoptMenu()->actions();
    actions[0]->trigger();
    actions[header + 3]->trigger(); // "Recettes & desserts"
    actions.last()->trigger();
    // Two targets for three triggered entries: the last one goes to the other callback, as it
    // continues with the model and adopts nothing.
    EXPECT_EQ(adoptedInto, (QList<std::optional<QString>>{std::nullopt, u"conv_few_3"_s}));
    EXPECT_EQ(continued, 1);
}

TEST_F(ArenaColumnViewTest, CopyPutsTheAnswerOnTheClipboard) {
    ArenaColumn column(u"gpt-4.1"_s);
    column.done = true;
    column.text = u"**Réponse** complète"_s;
    auto view = make(column);
    // A known text is put there first, so the check below cannot pass on something left by an
    // earlier test.
    QGuiApplication::clipboard()->setText(u"avant"_s);
    view->copyButton()->click();
    // What is copied is the Markdown source, asterisks included, and not the text as rendered.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), column.text);
    ASSERT_TRUE(toasts->current());
    EXPECT_EQ(toasts->current()->text, u"Réponse copiée"_s);
    EXPECT_FALSE(toasts->current()->isError);
}

TEST_F(ArenaColumnViewTest, MetricsSwitchToTheMeasuresWhenTheAnswerEnds) {
    ArenaColumn column(u"gpt-4.1"_s);
    // The same figures as in the metrics tests; here the point is that the view shows them and
    // replaces them in place.
    column.estimate = ArenaEstimate{1234, 0.0042, u"Estimation sur l'invite"_s};
    auto view = make(column, {true, false, false, std::nullopt, false});
    ASSERT_EQ(view->figures().size(), 4);
    EXPECT_EQ(view->figures()[2]->value(), u"≈ 1.2k → …"_s);
    EXPECT_TRUE(shown(view->basisLabel()));
    column.done = true;
    column.inputTokens = 1200;
    column.outputTokens = 15000;
    column.text = u"Fin"_s;
    // The estimate is still in the column, so it is the done flag that swaps the figures and hides
    // the basis.
    view->setColumn(column);
    EXPECT_EQ(view->figures()[2]->value(), u"1.2k → 15k"_s);
    // The expected text goes through the same helper as the view's tool tips, as it may differ
    // from the plain sentence. No reasoning count was given, so the sentence has no ending about
    // it.
    EXPECT_EQ(view->figures()[2]->toolTip(),
              PlainText::toolTip(u"Jetons en entrée → en sortie, rapportés par le fournisseur"_s));
    EXPECT_FALSE(shown(view->basisLabel()));
}

} // namespace
} // namespace parlane::test

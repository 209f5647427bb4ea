// What the constellation says in words: the facts of a conversation, its card, the legend, the
// list's filter, captions and spoken labels, and the screen's summary, states and picker labels.
#include "constellation/ConstellationCard.h"
#include "constellation/ConstellationFacts.h"
#include "constellation/ConstellationLegend.h"
#include "constellation/ConstellationListModel.h"
#include "constellation/ConstellationScreen.h"
#include "design/ElidedLabel.h"
#include "design/ModelChip.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// The id is built from the title's hash, so two nodes given the same title share one id; a test
// that looks rows up by id needs distinct titles. Fields not set here keep Node's defaults, and
// each test fills in the ones it is about.
Constellation::Node titledNode(const QString& title, qint64 messages = 0) {
    Constellation::Node made;
    made.id = u"conv_"_s + QString::number(qHash(title));
    made.title = title;
    made.messages = messages;
    return made;
}

// Both ends are the same two ids every time, and no node made by titledNode carries them (its ids
// start with "conv_"). The tests that use these links depend on their kind and on how many there
// are.
Constellation::Link link(const QString& kind) {
    return {u"a"_s, u"b"_s, kind, 1};
}

} // namespace

TEST(ConstellationFacts, Summary) {
    // A fixed instant in UTC is handed to summary, so the ages expected below depend neither on
    // the clock nor on the machine's time zone.
    const QDateTime now(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* name;
        qint64 messages;
        std::optional<double> cost;
        std::optional<QDateTime> lastAt;
        QString summary;
    };
    // Zero takes the singular, like one. A missing cost or activity drops its part together with
    // its separator. A cost of 0.0042 keeps four decimals where 1.5 is padded to 1.50, 1234 is
    // written without grouping, and 90 seconds, a minute and a half, reads as 2 min.
    const Case cases[] = {
        {"none", 0, {}, {}, u"0 message"_s},
        {"one", 1, {}, {}, u"1 message"_s},
        {"two", 2, {}, {}, u"2 messages"_s},
        {"a cost under a cent", 14, 0.0042, {}, u"14 messages · 0.0042 $"_s},
        {"a cost and an activity", 1234, 1.5, now.addSecs(-3 * 3600), u"1234 messages · 1.50 $ · 3 h"_s},
        {"an activity alone", 3, {}, now.addSecs(-90), u"3 messages · 2 min"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Constellation::Node shown = titledNode(u"x"_s, c.messages);
        shown.costUsd = c.cost;
        shown.lastAt = c.lastAt;
        EXPECT_EQ(ConstellationFacts::summary(shown, now), c.summary);
    }
}

TEST(ConstellationFacts, ProjectBranchAndLinks) {
    struct Case {
        const char* name;
        std::optional<QString> projectName;
        std::optional<QString> projectColor;
        std::optional<QString> parentId;
        std::optional<QString> branchLabel;
        qint64 links;
        std::optional<QString> project;
        // Tells only whether a colour comes back from projectColorShown; which colour it is goes
        // unchecked.
        bool readableColor;
        std::optional<QString> branch;
        QString linksText;
    };
    // The name and the colour are judged apart: an empty name gives no project though its colour
    // is still read, and "#abc" gives no colour though the name stays. An empty branch label falls
    // back to « bifurcation » only when there is a parent; without one it yields nothing, while a
    // label that has text shows with or without a parent.
    const Case cases[] = {
        {"a project and a branch label", u"Voyages"_s, u"#2f7dd1"_s, u"p"_s, u"Hiver"_s, 0, u"Voyages"_s,
         true, u"Hiver"_s, u"0 lien"_s},
        {"an empty project name shows no dot", u""_s, u"#2f7dd1"_s, {}, {}, 1, {}, true, {}, u"1 lien"_s},
        {"a malformed colour: the neutral dot",
         u"Cuisine"_s,
         u"#abc"_s,
         {},
         {},
         2,
         u"Cuisine"_s,
         false,
         {},
         u"2 liens"_s},
        {"an empty branch label under a parent",
         {},
         {},
         u"p"_s,
         u""_s,
         3,
         {},
         false,
         u"bifurcation"_s,
         u"3 liens"_s},
        {"a branch label without a parent", {}, {}, {}, u"Essai"_s, 0, {}, false, u"Essai"_s, u"0 lien"_s},
        {"neither", {}, {}, {}, u""_s, 0, {}, false, {}, u"0 lien"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Constellation::Node shown = titledNode(u"x"_s, 1);
        shown.projectName = c.projectName;
        shown.projectColor = c.projectColor;
        shown.parentId = c.parentId;
        shown.branchLabel = c.branchLabel;
        ConstellationFacts facts;
        facts.setNode(shown, c.links);
        EXPECT_EQ(facts.projectShown(), c.project);
        EXPECT_EQ(facts.projectColorShown().has_value(), c.readableColor);
        EXPECT_EQ(facts.branchShown(), c.branch);
        EXPECT_EQ(facts.linksShown(), c.linksText);
        // The spoken name must finish with the link count, whatever project or branch comes before
        // it.
        EXPECT_TRUE(facts.accessibleName().endsWith(c.linksText));
    }
}

TEST(ConstellationCard, TitleModelFactsAndHint) {
    // The null title is what brings out the « Sans titre » placeholder checked below, and the node
    // has no model id yet.
    Constellation::Node shown = titledNode({}, 2);
    ConstellationCard card;
    card.setNode(shown, 1);
    EXPECT_EQ(card.titleLabel()->text(), u"Sans titre"_s);
    EXPECT_EQ(card.titleLabel()->maxLines(), 2);
    // Without a model id there is no chip at all, not an empty one, so code using modelChip() has
    // to test the pointer first.
    EXPECT_EQ(card.modelChip(), nullptr);
    EXPECT_EQ(card.facts()->linksShown(), u"1 lien"_s);
    // The card is never shown in this test, so isVisible() would be false for a shown hint and a
    // hidden one alike; isHidden() tells the two apart.
    EXPECT_FALSE(card.hintLabel()->isHidden());
    EXPECT_EQ(card.hintLabel()->text(), u"Double-clic pour ouvrir"_s);

    shown.title = u"Plan de voyage"_s;
    shown.modelId = u"claude-sonnet-4"_s;
    // Counts the calls to the resolver below. It is declared before the card because the card's
    // callback holds a reference to it.
    int asked = 0;
    // The card asks this callback to turn the model id into an identity, and must ask for the full
    // name, not the short one. The count checked after setNode shows that one node costs one
    // lookup.
    ConstellationCard named([&](const QString& id, bool shortName) {
        ++asked;
        EXPECT_FALSE(shortName);
        return ModelIdentity(id);
    });
    // The third argument, false, is what hides the double-click hint on this card; the first card
    // left it out and showed the hint.
    named.setNode(shown, 2, false);
    ASSERT_NE(named.modelChip(), nullptr);
    EXPECT_EQ(named.modelChip()->identity().id, u"claude-sonnet-4"_s);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(named.hintLabel()->isHidden());
    // surfaceWidth measures the surface alone. The widget is wider by its left and right contents
    // margins, which have to be taken off before comparing.
    EXPECT_EQ(named.width() - named.contentsMargins().left() - named.contentsMargins().right(),
              ConstellationCard::surfaceWidth);

    // Another conversation without a model: the chip goes.
    named.setNode(titledNode(u"Autre"_s), 0);
    EXPECT_EQ(named.modelChip(), nullptr);
}

TEST(ConstellationLegend, CountsExactKindsInAFixedOrder) {
    Constellation graph;
    // Two of the six links match no legend row: « ailleurs » is an unknown kind, and « Topic »
    // differs from « topic » by its capital. That leaves one branch, two projects and one topic.
    graph.links = {link(u"topic"_s),   link(u"project"_s),  link(u"branch"_s),
                   link(u"project"_s), link(u"ailleurs"_s), link(u"Topic"_s)};
    // The explanations come in another order than the legend's rows, « project » has none, and «
    // autre » belongs to no row. The legend must keep its own order, leave the project's text
    // empty and ignore the stranger.
    graph.basis = {
        {u"branch"_s, u"Une bifurcation."_s}, {u"topic"_s, u"Un sujet proche."_s}, {u"autre"_s, u"Rien."_s}};
    ConstellationLegend legend;
    legend.setGraph(graph);
    EXPECT_EQ(legend.captionsShown(),
              (QStringList{u"Bifurcation · 1"_s, u"Projet · 2"_s, u"Sujet · 1"_s, u"Nœuds"_s}));
    EXPECT_EQ(
        legend.explanationsShown(),
        (QStringList{u"Une bifurcation."_s, {}, u"Un sujet proche."_s, ConstellationLegend::nodesText()}));

    // An empty graph given to the same legend keeps every row, with counts back at zero and the
    // earlier explanations gone; only the text about the nodes remains.
    legend.setGraph({});
    EXPECT_EQ(legend.captionsShown(),
              (QStringList{u"Bifurcation · 0"_s, u"Projet · 0"_s, u"Sujet · 0"_s, u"Nœuds"_s}));
    EXPECT_EQ(legend.explanationsShown(), (QStringList{{}, {}, {}, ConstellationLegend::nodesText()}));
}

TEST(ConstellationListModel, Filters) {
    Constellation::Node alpha = titledNode(u"Projet alpha"_s);
    Constellation::Node summer = titledNode(u"Été à Tadoussac"_s);
    Constellation::Node cooking = titledNode(u"Tourtière"_s);
    cooking.projectName = u"Cuisine"_s;
    Constellation::Node untitled = titledNode({});
    Constellation::Node spaced = titledNode(u"  "_s);
    const QList<Constellation::Node> nodes{alpha, summer, cooking, untitled, spaced};
    struct Case {
        const char* name;
        QString filter;
        std::vector<qsizetype> kept; // Qt 6.4 compares an empty QList with a null one through memcmp
    };
    // The numbers are positions in `nodes`. Trimming covers the no-break space (U+00A0) and the em
    // space (U+2003) as well as tabs. Case is folded for accented letters too, so « été » finds «
    // Été à Tadoussac », but « ete » does not. « cuisine » finds the third node through its
    // project, as its title is « Tourtière ».
    const Case cases[] = {
        {"empty: every node in order", {}, {0, 1, 2, 3, 4}},
        {"spaces and tabs only", u" \t\u00A0 "_s, {0, 1, 2, 3, 4}},
        {"case aside", u"ALPHA"_s, {0}},
        {"trimmed", u"\t alpha\u2003"_s, {0}},
        {"accents count", u"ete"_s, {}},
        {"an accented match", u"été"_s, {1}},
        {"a project's name", u"cuisine"_s, {2}},
        {"the displayed title is not searched", u"Sans titre"_s, {}},
        {"nothing", u"zzz"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<qsizetype> kept = ConstellationListModel::filtered(nodes, c.filter);
        EXPECT_EQ(std::vector<qsizetype>(kept.cbegin(), kept.cend()), c.kept);
    }

    ConstellationListModel rows;
    // The second argument maps an id to its neighbours. Only alpha has an entry, with one
    // neighbour, and that is where the « 1 lien » in its caption at the end comes from.
    rows.setGraph(nodes, {{alpha.id, {cooking.id}}});
    rows.setFilter(u"cuisine"_s);
    ASSERT_EQ(rows.rowCount(), 1);
    // Rows are numbered within the filtered list: cooking is at position 2 in `nodes` but at row 0
    // here, and a conversation filtered out has no row.
    EXPECT_EQ(rows.idAt(0), cooking.id);
    EXPECT_EQ(rows.rowOf(alpha.id), std::nullopt);
    rows.setFilter({});
    EXPECT_EQ(rows.rowOf(alpha.id), 0);
    // Row 3 is the node with the null title. The placeholder appears in what is displayed,
    // although the filter above does not find it.
    EXPECT_EQ(rows.data(rows.index(3), Qt::DisplayRole).toString(), u"Sans titre"_s);
    EXPECT_EQ(rows.data(rows.index(0), ConstellationListModel::CaptionRole).toString(), u"0 msg · 1 lien"_s);
}

TEST(ConstellationListModel, CaptionsAndSpokenLabels) {
    struct Case {
        qint64 messages;
        qint64 links;
        std::optional<QString> project;
        QString caption;
        QString spoken;
    };
    // In the caption, zero and one both take « lien » and two takes « liens ». A project adds one
    // last part to both texts, and only the spoken one introduces it with the word « projet ».
    const Case cases[] = {
        {12, 1, {}, u"12 msg · 1 lien"_s, u"Titre, 12 messages, 1 liens"_s},
        {0, 0, {}, u"0 msg · 0 lien"_s, u"Titre, 0 messages, 0 liens"_s},
        {3, 2, u"Voyages"_s, u"3 msg · 2 liens · Voyages"_s, u"Titre, 3 messages, 2 liens, projet Voyages"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        Constellation::Node shown = titledNode(u"Titre"_s, c.messages);
        shown.projectName = c.project;
        EXPECT_EQ(ConstellationListModel::caption(shown, c.links), c.caption);
        EXPECT_EQ(ConstellationListModel::accessibleLabel(shown, c.links), c.spoken);
    }
}

TEST(ConstellationScreen, SubtitleContentAndPickers) {
    const QString tail = u" — bifurcations, projets et proximité de sujet. Double-clic pour ouvrir."_s;
    // Before any graph has arrived there are no counts to give, so the subtitle is a sentence of
    // its own rather than zeros followed by the tail.
    EXPECT_EQ(
        ConstellationScreen::subtitle(std::nullopt),
        u"Tes conversations reliées par leurs bifurcations, leurs projets et leur proximité de sujet."_s);
    Constellation graph;
    EXPECT_EQ(ConstellationScreen::subtitle(graph), u"0 conversation · 0 lien"_s + tail);
    graph.nodes = {titledNode(u"a"_s)};
    EXPECT_EQ(ConstellationScreen::subtitle(graph), u"1 conversation · 0 lien"_s + tail);
    graph.nodes.append(titledNode(u"b"_s));
    graph.links = {link(u"topic"_s), link(u"topic"_s), link(u"branch"_s)};
    EXPECT_EQ(ConstellationScreen::subtitle(graph), u"2 conversations · 3 liens"_s + tail);
    // The same node 1200 times over: the subtitle counts entries, not distinct ids, and writes the
    // number without grouping its digits.
    graph.nodes = QList<Constellation::Node>(1200, titledNode(u"c"_s));
    EXPECT_TRUE(ConstellationScreen::subtitle(graph).startsWith(u"1200 conversations"_s));

    using Content = ConstellationScreen::Content;
    // The graph still holds its 1200 nodes here. A graph that is present decides alone, whether it
    // has nodes (graph) or not (empty), even beside an error. The error matters only when there is
    // no graph, where it turns waiting into nothing.
    EXPECT_EQ(ConstellationScreen::contentFor(graph, std::nullopt), Content::graph);
    EXPECT_EQ(ConstellationScreen::contentFor(graph, u"erreur"_s), Content::graph);
    EXPECT_EQ(ConstellationScreen::contentFor(Constellation{}, u"erreur"_s), Content::empty);
    EXPECT_EQ(ConstellationScreen::contentFor(std::nullopt, std::nullopt), Content::waiting);
    EXPECT_EQ(ConstellationScreen::contentFor(std::nullopt, u"erreur"_s), Content::nothing);

    EXPECT_EQ(ConstellationScreen::emptyMessage(true),
              u"Ce projet n'a pas encore de conversation avec des messages."_s);
    EXPECT_EQ(ConstellationScreen::emptyMessage(false),
              u"La constellation se dessine dès que des conversations contiennent des messages."_s);
    QStringList labels;
    // Going through the offered choices checks their values and order along with the wording of
    // each label.
    for (const qint64 limit : ConstellationScreen::limitChoices()) {
        labels.append(ConstellationScreen::limitLabel(limit));
    }
    EXPECT_EQ(labels, (QStringList{u"40 plus récentes"_s, u"80 plus récentes"_s, u"160 plus récentes"_s,
                                   u"300 plus récentes"_s}));
}

// Constellation: the lenient reading of the graph (field defaults, dropped elements, unique nodes,
// links kept only between two different kept nodes, string-only basis) and its two queries.
#include "models/Constellation.h"

#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;

namespace {

// Gives an empty graph when decoding fails, after marking the test as failed. Dropped nodes and
// links are not failures, so tests have to check the lists themselves.
Constellation decodedConstellation(const QByteArray& json) {
    const Result<Constellation> graph = Constellation::decode(parsed(json));
    EXPECT_TRUE(graph.ok()) << json.constData();
    return graph.ok() ? graph.value() : Constellation{};
}

// The one node of {"nodes":[<node>]}.
Constellation::Node onlyNode(const QByteArray& node) {
    const Constellation graph = decodedConstellation("{\"nodes\":[" + node + "]}");
    EXPECT_EQ(graph.nodes.size(), 1) << node.constData();
    // value(0) returns a default Node when the list is empty, so a node that was dropped leads to
    // failed comparisons and not to an index out of range.
    return graph.nodes.value(0);
}

// Keeps the list order, so comparing the result checks the order of the nodes as well as which
// ones were kept.
QStringList idsOf(const QList<Constellation::Node>& nodes) {
    QStringList ids;
    for (const Constellation::Node& node : nodes) {
        ids.append(node.id);
    }
    return ids;
}

// Writes each link as source-target, which makes direction visible: a-b and b-a are different
// entries.
QStringList endsOf(const QList<Constellation::Link>& links) {
    QStringList ends;
    for (const Constellation::Link& link : links) {
        ends.append(link.source + u'-' + link.target);
    }
    return ends;
}

} // namespace

TEST(Constellation, AnythingButAnObjectFailsAndAnEmptyObjectIsAnEmptyGraph) {
    // Even null is refused, so a missing graph is not taken for an empty one.
    for (const char* json : {"[]", "null", "\"graphe\"", "3"}) {
        EXPECT_FALSE(Constellation::decode(parsed(json)).ok()) << json;
    }
    EXPECT_EQ(decodedConstellation("{}"), Constellation{});
    // Keys of the wrong shape read as empty, never as a failure.
    EXPECT_EQ(decodedConstellation(R"({"nodes":{},"links":"x","projects":7,"basis":["a"]})"),
              Constellation{});
}

TEST(Constellation, NodeWithEveryField) {
    const Constellation::Node node =
        onlyNode(R"({"id":"c1","title":"Titre","projectId":"p","projectName":"Projet",
        "projectColor":"#336699","modelId":"gpt-4o","messages":12,"costUsd":0.0042,"parentId":"c0",
        "branchLabel":"Variante","pinned":true,"favorite":true,"lastAt":"2026-05-01T12:35:00.250Z",
        "createdAt":"2026-04-30"})");
    Constellation::Node expected;
    expected.id = u"c1"_s;
    expected.title = u"Titre"_s;
    expected.projectId = u"p"_s;
    expected.projectName = u"Projet"_s;
    expected.projectColor = u"#336699"_s;
    expected.modelId = u"gpt-4o"_s;
    expected.messages = 12;
    expected.costUsd = 0.0042;
    expected.parentId = u"c0"_s;
    expected.branchLabel = u"Variante"_s;
    expected.pinned = true;
    expected.favorite = true;
    // The fraction .250 becomes 250 milliseconds, and the date without a time below is midnight
    // UTC.
    expected.lastAt = QDateTime(QDate(2026, 5, 1), QTime(12, 35, 0, 250), Qt::UTC);
    expected.createdAt = QDateTime(QDate(2026, 4, 30), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(node, expected);
    // Only the id is needed; everything else takes its default.
    EXPECT_EQ(onlyNode(R"({"id":"c1"})"), (Constellation::Node{.id = u"c1"_s}));
}

TEST(Constellation, NodeFieldsOfTheWrongShapeTakeTheirDefaults) {
    // None of these is converted: 5 does not become the title "5", 20260430 is not read as a date,
    // and neither "true" nor 1 sets a flag. The node stays because its id is a text.
    const Constellation::Node node = onlyNode(R"({"id":"c1","title":5,"projectId":7,"projectName":null,
        "modelId":true,"costUsd":"cher","pinned":"true","favorite":1,"lastAt":"pas une date","createdAt":20260430})");
    EXPECT_EQ(node, (Constellation::Node{.id = u"c1"_s}));
}

TEST(Constellation, MessageCounts) {
    struct Case {
        const char* messages;
        qint64 expected;
    };
    // A count beyond the 64-bit range cannot be a real count: it reads as absent, hence 0.
    const Case cases[] = {{"12", 12},       {"\"12\"", 12}, {"12.9", 12},   {"-3", -3},
                          {"\"douze\"", 0}, {"null", 0},    {"\" 12\"", 0}, {"1e30", 0}};
    // Fractions are cut, so 12.9 gives 12, and negative counts are kept. Numeric text is read only
    // when it is exact: "12" gives 12, but the leading space in " 12" makes it unreadable and the
    // count 0.
    for (const Case& c : cases) {
        EXPECT_EQ(onlyNode(QByteArray(R"({"id":"c","messages":)") + c.messages + "}").messages, c.expected)
            << c.messages;
    }
    EXPECT_EQ(onlyNode(R"({"id":"c","costUsd":"0.5"})").costUsd, 0.5);
}

TEST(Constellation, NodesWithoutATextIdAreDroppedAndTheFirstOfAnIdStays) {
    // Ten elements leave three nodes. The ids 12 and null are not turned into text, and the second
    // "a" is dropped as a whole instead of being merged into the first.
    const Constellation graph = decodedConstellation(R"({"nodes":[
        "texte", {"id":"a","title":"Premier"}, {"title":"sans id"}, {"id":12}, null, {"id":null},
        {"id":"b"}, {"id":"a","title":"Doublon"}, [], {"id":"c"}]})");
    EXPECT_EQ(idsOf(graph.nodes), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(graph.nodes[0].title, u"Premier"_s);
}

TEST(Constellation, LinksJoinTwoDifferentKeptNodes) {
    // Eleven links, five kept. The link from a to itself goes, as do the two that touch "gone",
    // the one without a target, the one with a numeric source and the bare text. Links in opposite
    // directions are not duplicates: a-b and b-a both stay, as do c-b and b-c.
    const Constellation graph = decodedConstellation(R"({
        "nodes":[{"id":"a"},{"id":"b"},{"id":"c"},{"id":"a"}],
        "links":[
            {"source":"a","target":"b","kind":"branch","weight":0.1},
            {"source":"a","target":"a","kind":"topic"},
            {"source":"a","target":"gone"},
            {"source":"gone","target":"b"},
            {"source":"b","target":"a","kind":"project"},
            {"source":"a"}, {"source":1,"target":"b"}, "lien",
            {"source":"c","target":"b"},
            {"source":"b","target":"c","kind":"citation","weight":"0.8"},
            {"source":"c","target":"a","kind":7,"weight":"lourd"}]})");
    EXPECT_EQ(endsOf(graph.links), (QStringList{u"a-b"_s, u"b-a"_s, u"c-b"_s, u"b-c"_s, u"c-a"_s}));
    EXPECT_EQ(graph.links[0], (Constellation::Link{u"a"_s, u"b"_s, u"branch"_s, 0.1}));
    // A missing weight reads as 1.0 and, in the next link, a missing kind reads as topic.
    EXPECT_EQ(graph.links[1], (Constellation::Link{u"b"_s, u"a"_s, u"project"_s, 1.0}));
    EXPECT_EQ(graph.links[2], (Constellation::Link{u"c"_s, u"b"_s, u"topic"_s, 1.0}));
    // An unknown kind stays as sent; the layout and the canvas treat it as a topic.
    EXPECT_EQ(graph.links[3], (Constellation::Link{u"b"_s, u"c"_s, u"citation"_s, 0.8}));
    // A kind or weight of the wrong shape falls back to the same defaults without costing the
    // link; only bad ends do that.
    EXPECT_EQ(graph.links[4], (Constellation::Link{u"c"_s, u"a"_s, u"topic"_s, 1.0}));
}

TEST(Constellation, ProjectsAndBasis) {
    // Projects need an id but, unlike nodes, are not made unique: both p1 entries stay. Their
    // counts follow the rule for messages, so "2" gives 2 and 1e30 gives 0. The basis keeps text
    // values only, and the empty text under "vide" counts as one.
    const Constellation graph = decodedConstellation(R"({
        "projects":[{"id":"p1","name":"Alpha","color":"#336699","count":"2"}, {"id":"p2"}, {"name":"sans id"},
                    {"id":"p1","name":"Encore","count":1e30}],
        "basis":{"branch":"Une bifurcation.","project":3,"topic":null,"autre":{"a":1},"vide":""}})");
    // Fatal, because the lines below index up to the third project.
    ASSERT_EQ(graph.projects.size(), 3);
    EXPECT_EQ(graph.projects[0], (Constellation::ProjectGroup{u"p1"_s, u"Alpha"_s, u"#336699"_s, 2}));
    EXPECT_EQ(graph.projects[1], (Constellation::ProjectGroup{u"p2"_s, std::nullopt, std::nullopt, 0}));
    EXPECT_EQ(graph.projects[2].count, 0);
    EXPECT_EQ(graph.basis,
              (QMap<QString, QString>{{u"branch"_s, u"Une bifurcation."_s}, {u"vide"_s, u""_s}}));
}

TEST(Constellation, LinksOfKindAndNeighbours) {
    const Constellation graph = decodedConstellation(R"({
        "nodes":[{"id":"a"},{"id":"b"},{"id":"c"},{"id":"d"}],
        "links":[{"source":"a","target":"b","kind":"branch"},{"source":"c","target":"a","kind":"project"},
                 {"source":"a","target":"b","kind":"topic"},{"source":"b","target":"a","kind":"Topic"},
                 {"source":"d","target":"c","kind":"topic"}]})");
    // Kinds are matched exactly, so the link marked "Topic" is left out; the others keep their
    // order in the graph.
    EXPECT_EQ(endsOf(graph.linksOfKind(u"topic"_s)), (QStringList{u"a-b"_s, u"d-c"_s}));
    EXPECT_EQ(endsOf(graph.linksOfKind(u"branch"_s)), QStringList{u"a-b"_s});
    EXPECT_TRUE(graph.linksOfKind(u"citation"_s).isEmpty());
    // Neighbours are found in both directions: a reaches b through its own links and c through one
    // that points at a. Three links join a and b, but the set holds b once.
    EXPECT_EQ(graph.neighbourIds(u"a"_s), (QSet<QString>{u"b"_s, u"c"_s}));
    EXPECT_EQ(graph.neighbourIds(u"d"_s), QSet<QString>{u"c"_s});
    // An id that is not in the graph gives an empty set, not an error.
    EXPECT_TRUE(graph.neighbourIds(u"inconnu"_s).isEmpty());
}

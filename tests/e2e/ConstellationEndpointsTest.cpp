// The constellation fetch against the devserver: what goes on the wire and how each kind of answer
// reads (a full graph, bad records, duplicate ids, an empty object, a generated graph, a body that is
// not an object, a server error).
#include "EndpointFixture.h"

#include "api/ConstellationEndpoints.h"
#include "areas/ConstellationArea.h"

using namespace parlane;
using namespace parlane::test;
using namespace Qt::StringLiterals;
using Answer = devserver::ConstellationArea::Answer;

namespace {

// The wire test only sends fetches and compares what the devserver recorded. The other tests first
// choose the answer with serve() or answerNextWith(), then fetch over the same client path and
// check what was decoded. fetch() hands back the whole Result, so a failure can be examined, while
// fetched() is for answers that must decode. The choice of answer has to come before the fetch it
// is meant for.
class ConstellationEndpointsTest : public EndpointFixture {
protected:
    Result<Constellation, APIError> fetch(qint64 limit,
                                          const std::optional<QString>& project = std::nullopt) {
        return run<Constellation>(ConstellationEndpoints::constellation, limit, project);
    }
    // Asks with limit 300, the top of the range the client sends. ASSERT_ macros need a function
    // returning void, so a failed fetch is recorded with EXPECT_ and an empty graph is returned in
    // place of the answer.
    Constellation fetched(const std::string& fixture, int nodes = 0) {
        server.constellation().serve({fixture, nodes, {}});
        const Result<Constellation, APIError> graph = fetch(300);
        EXPECT_TRUE(graph.ok()) << fixture << ": " << (graph.ok() ? "" : graph.error().message.toStdString());
        return graph.ok() ? graph.value() : Constellation{};
    }
};

// Keeps the order of the nodes, so comparing the lists checks order as well as content.
QStringList idsOf(const Constellation& graph) {
    QStringList ids;
    for (const Constellation::Node& node : graph.nodes) {
        ids.append(node.id);
    }
    return ids;
}

} // namespace

TEST_F(ConstellationEndpointsTest, SendsTheLimitAndTheFullyEncodedProject) {
    // Builds the call without running it: checkRequests starts it later. The arguments are
    // captured by value because they are gone once this lambda returns.
    const auto call = [this](qint64 limit, std::optional<QString> project) {
        return [this, limit, project] { return failure(fetch(limit, project)); };
    };
    // The limit is brought into 10 to 300 before it is sent: 5 becomes 10, 1000 becomes 300, and
    // 40 and 160 stay. In the awkward project, "&" and "=" must be escaped or they would start
    // another parameter, and "é" becomes its two UTF-8 bytes, %C3%A9.
    checkRequests({
        {"all projects", call(160, std::nullopt), {"GET", "/api/constellation", "limit=160", ""}},
        {"below the range", call(5, std::nullopt), {"GET", "/api/constellation", "limit=10", ""}},
        {"above the range",
         call(1000, u"proj_voyage"_s),
         {"GET", "/api/constellation", "limit=300&project=proj_voyage", ""}},
        {"awkward project",
         call(40, u"a+b c/é&x=1"_s),
         {"GET", "/api/constellation", "limit=40&project=a%2Bb%20c%2F%C3%A9%26x%3D1", ""}},
    });
    // The server reads back exactly what was meant, "+" included.
    const auto asked = server.constellation().asked();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[3], (devserver::ConstellationArea::Asked{"40", "a+b c/é&x=1"}));
    // Without a project the parameter is absent, which differs from an empty one.
    EXPECT_EQ(asked[0].project, std::nullopt);
}

TEST_F(ConstellationEndpointsTest, ReadsAGraphWithEveryKindOfLinkAndField) {
    const Constellation graph = fetched("small");
    EXPECT_EQ(idsOf(graph), (QStringList{u"n_full"_s, u"n_root"_s, u"n_bare"_s, u"n_other"_s}));
    // The pairs n_full/n_root and n_bare/n_other each appear in both directions with different
    // kinds, so links between the same two nodes must not be merged.
    const QList<Constellation::Link> expected{
        {u"n_full"_s, u"n_root"_s, u"branch"_s, 0.1}, {u"n_root"_s, u"n_full"_s, u"project"_s, 1.0},
        {u"n_root"_s, u"n_other"_s, u"topic"_s, 0.5}, {u"n_bare"_s, u"n_other"_s, u"citation"_s, 0.8},
        {u"n_other"_s, u"n_bare"_s, u"topic"_s, 1.0},
    };
    EXPECT_EQ(graph.links, expected);
    EXPECT_EQ(graph.basis.keys(), QStringList{u"branch"_s});
    ASSERT_EQ(graph.projects.size(), 2);
    EXPECT_EQ(graph.projects[0].count, 2);

    const Constellation::Node& full = graph.nodes[0];
    EXPECT_EQ(full.projectColor, u"#336699"_s);
    EXPECT_EQ(full.costUsd, 0.0042);
    EXPECT_TRUE(full.pinned && full.favorite);
    // The 250 milliseconds must survive decoding.
    EXPECT_EQ(full.lastAt, QDateTime(QDate(2026, 5, 1), QTime(12, 35, 0, 250), Qt::UTC));
    EXPECT_EQ(graph.nodes[1].messages, 7);
    // Compares the whole node with one built from its id alone: a node without the other fields is
    // kept, with their defaults.
    EXPECT_EQ(graph.nodes[2], (Constellation::Node{.id = u"n_bare"_s}));
    const Constellation::Node& other = graph.nodes[3];
    EXPECT_EQ(other.messages, 12);
    EXPECT_FALSE(other.pinned || other.favorite);
    EXPECT_EQ(other.lastAt, std::nullopt);
}

TEST_F(ConstellationEndpointsTest, DropsBadRecordsAndRepeatedIds) {
    const Constellation malformed = fetched("malformed");
    EXPECT_EQ(idsOf(malformed), (QStringList{u"ok_1"_s, u"ok_2"_s}));
    EXPECT_EQ(malformed.nodes[0], (Constellation::Node{.id = u"ok_1"_s}));
    EXPECT_EQ(malformed.nodes[1].messages, 0); // 1e30 is no count
    EXPECT_EQ(malformed.links, (QList<Constellation::Link>{{u"ok_1"_s, u"ok_2"_s, u"topic"_s, 1.0}}));
    EXPECT_TRUE(malformed.projects.isEmpty());
    EXPECT_TRUE(malformed.basis.isEmpty());

    const Constellation duplicates = fetched("duplicates");
    EXPECT_EQ(idsOf(duplicates), (QStringList{u"d1"_s, u"d2"_s, u"d3"_s}));
    EXPECT_EQ(duplicates.nodes[0].title, u"Premier"_s);
    EXPECT_EQ(duplicates.links.size(), 2);
    EXPECT_EQ(duplicates.projects.size(), 2);

    // An empty object is a valid answer and gives a default graph, unlike an array, which is an
    // error.
    EXPECT_EQ(fetched("empty"), Constellation{});
    EXPECT_EQ(idsOf(fetched("one")), QStringList{u"conv_alpha"_s});
}

TEST_F(ConstellationEndpointsTest, AGeneratedGraphArrivesWhole) {
    const Constellation graph = fetched("generated", 300);
    EXPECT_EQ(graph.nodes.size(), 300);
    // Builds the graph again to count its links from the JSON, one "source" key for each, instead
    // of fixing a number here.
    const std::string json = devserver::ConstellationArea::generated(300, std::nullopt, 300);
    size_t sent = 0;
    for (size_t at = json.find("\"source\""); at != std::string::npos; at = json.find("\"source\"", at + 1)) {
        ++sent;
    }
    // Ensures that the comparison below covers a large graph, with more links than nodes.
    EXPECT_GT(sent, 300u);
    EXPECT_EQ(size_t(graph.links.size()), sent);

    server.constellation().serve({"generated", 300, {}});
    // Project and limit apply together: from 300 generated nodes, 10 of proj_g2 must come back.
    const Result<Constellation, APIError> project = fetch(10, u"proj_g2"_s);
    ASSERT_TRUE(project.ok());
    EXPECT_EQ(project->nodes.size(), 10);
    for (const Constellation::Node& node : project->nodes) {
        EXPECT_EQ(node.projectId, u"proj_g2"_s);
    }
}

TEST_F(ConstellationEndpointsTest, FailsOnABodyThatIsNotAnObjectAndPassesServerErrorsOn) {
    // An array is well-formed JSON but not an object. It ends in the same error as the body served
    // next, and that error names the path without the limit.
    server.constellation().serve({"array", 0, {}});
    EXPECT_EQ(failure(fetch(160)), unexpected(u"/api/constellation"_s));
    answerNextWith("/api/constellation", "conversations/not-json.txt");
    EXPECT_EQ(failure(fetch(160)), unexpected(u"/api/constellation"_s));

    server.constellation().serve({"error", 0, {}});
    const std::optional<APIError> error = failure(fetch(160));
    ASSERT_TRUE(error.has_value());
    // A server error keeps its own kind, status and request id, and is not turned into the
    // unexpected answer error above.
    EXPECT_EQ(error->kind, APIError::Kind::Server);
    EXPECT_EQ(error->httpStatus, 500);
    EXPECT_EQ(error->requestId, u"req_constellation"_s);
}

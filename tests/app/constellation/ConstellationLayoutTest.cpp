// The layout step: the graph mapped onto the force layout (sizes from message counts, strengths from
// link kinds, a canvas growing with the graph, the constellation's own configuration), then moved to
// the 90/40 margin. Each case is checked against the force layout run by hand with what the mapping
// must give, so a wrong strength, radius, canvas or setting shows as a different picture.
#include "constellation/ConstellationViewModel.h"
#include "text/ForceLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

using Layout = ConstellationViewModel::Layout;

Constellation::Node layoutNode(const QString& id, qint64 messages = 0) {
    Constellation::Node made;
    made.id = id;
    made.messages = messages;
    return made;
}

// Message counts run from 0 to 59 and then repeat, so a graph of 144 nodes covers empty, middling
// and capped radii, while one of 36 stays below the cap.
QList<Constellation::Node> numberedNodes(int count) {
    QList<Constellation::Node> nodes;
    for (int i = 0; i < count; ++i) {
        nodes.append(layoutNode(u"n"_s + QString::number(i), i % 60));
    }
    return nodes;
}

// A negative count is raised to 0 before the square root, which would otherwise give NaN.
// Examples: 0 messages give 5, 4 give 2 × 2.4 + 5 = 9.8, and from 51 messages on the cap of 22
// holds.
double radiusFor(qint64 messages) {
    return std::min(std::sqrt(double(std::max<qint64>(messages, 0))) * 2.4 + 5, 22.0);
}

// What the layout step must give: the force layout with the constellation's settings, shifted so
// that the leftmost centre is at x = 90 and the topmost at y = 40.
Layout byHand(const QList<Constellation::Node>& nodes, const std::vector<double>& radii,
              const std::vector<ForceLayout::Edge>& edges, ForceLayout::Size canvas) {
    // These values must equal the ones computeLayout uses: the pictures are compared exactly, so
    // changing a setting on one side alone fails the tests.
    ForceLayout::Configuration configuration;
    configuration.iterations = 320;
    configuration.seed = 7;
    configuration.padding = 28;
    configuration.gravity = 0.14;
    configuration.spread = 0.62;
    const ForceLayout::Result placed = ForceLayout::layout(radii, edges, canvas, configuration);
    // Needs at least one node, as the bounds start from the first position. The empty graph is
    // therefore checked without this helper.
    double minX = placed.positions.at(0).x;
    double maxX = minX;
    double minY = placed.positions.at(0).y;
    double maxY = minY;
    for (const ForceLayout::Point& point : placed.positions) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    Layout layout;
    // Positions are matched to nodes by index, so the radii must be given in node order.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const ForceLayout::Point& point = placed.positions[std::size_t(i)];
        // With minX = 130 the offset is 40, and a centre at 130 lands on 90. The offset is
        // computed first and then subtracted; another grouping could round differently and break
        // the exact comparison.
        layout.positions.insert(nodes[i].id, QPointF(point.x - (minX - 90), point.y - (minY - 40)));
    }
    // Leaves 90 to the right of the last centre and 56 below the lowest, with a floor of 200 each
    // way. For minX = 130 and maxX = 430 the width is 430 + 90 - 40 = 480.
    layout.size = QSizeF(std::max(maxX + 90 - (minX - 90), 200.0), std::max(maxY + 56 - (minY - 40), 200.0));
    return layout;
}

// Coordinates are compared with no tolerance. A failed ASSERT leaves only this helper; the calling
// test goes on with its next case.
void expectSame(const Layout& actual, const Layout& expected) {
    ASSERT_EQ(actual.positions.keys().size(), expected.positions.keys().size());
    // One direction is enough: with equal key counts, finding each expected key also rules out
    // extra ones.
    for (auto it = expected.positions.cbegin(); it != expected.positions.cend(); ++it) {
        ASSERT_TRUE(actual.positions.contains(it.key())) << it.key().toStdString();
        const QPointF point = actual.positions.value(it.key());
        EXPECT_EQ(point.x(), it->x()) << it.key().toStdString();
        EXPECT_EQ(point.y(), it->y()) << it.key().toStdString();
    }
    EXPECT_EQ(actual.size.width(), expected.size.width());
    EXPECT_EQ(actual.size.height(), expected.size.height());
}

} // namespace

TEST(ConstellationLayout, LinkKindsGiveTheirStrengths) {
    struct Case {
        const char* kind;
        double weight;
        double strength;
    };
    // A branch gives 1.0 and a project 0.6 whatever the weight. The other kinds follow 0.25 + 0.6
    // × weight, with the weight held between 0 and 1: 0.5 gives 0.55, while 2 counts as 1 and
    // gives 0.85. "Branch" falls in that group because the kind is matched with its case.
    const Case cases[] = {
        {"branch", 0.1, 1.0}, {"project", 0.1, 0.6},   {"topic", 0.5, 0.55},
        {"topic", 2, 0.85},   {"topic", 1, 0.85},      {"topic", 0, 0.25},
        {"topic", -1, 0.25},  {"citation", 0.5, 0.55}, {"Branch", 0.5, 0.55},
    };
    // Sizes: no messages, 4 messages, a negative count and enough messages for the cap.
    const QList<Constellation::Node> nodes{layoutNode(u"a"_s), layoutNode(u"b"_s, 4), layoutNode(u"c"_s, -3),
                                           layoutNode(u"d"_s, 60)};
    // 60 messages would give about 23.6, so the last radius shows the cap.
    const std::vector<double> radii{5, radiusFor(4), 5, 22};
    for (const Case& c : cases) {
        // The edges expected below are the node indexes of these ids: a to d is 0 to 3, c to b is
        // 2 to 1. The second link is the same in each case, so only the first one's strength
        // varies.
        const QList<Constellation::Link> links{{u"a"_s, u"d"_s, QString::fromUtf8(c.kind), c.weight},
                                               {u"c"_s, u"b"_s, u"branch"_s, 1}};
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.weight));
        expectSame(ConstellationViewModel::computeLayout(nodes, links),
                   byHand(nodes, radii, {{0, 3, c.strength}, {2, 1, 1.0}}, {900, 620}));
    }
}

TEST(ConstellationLayout, TheCanvasGrowsBeyondThirtySixConversations) {
    struct Case {
        int count;
        ForceLayout::Size canvas;
    };
    // Each side grows with the square root of count / 36: 144 nodes give a factor of 2, hence 1800
    // by 1240. At 36 and below the base canvas stays.
    for (const Case& c : {Case{2, {900, 620}}, Case{36, {900, 620}}, Case{144, {1800, 1240}}}) {
        SCOPED_TRACE(c.count);
        const QList<Constellation::Node> nodes = numberedNodes(c.count);
        std::vector<double> radii;
        for (const Constellation::Node& each : nodes) {
            radii.push_back(radiusFor(each.messages));
        }
        const Layout layout = ConstellationViewModel::computeLayout(nodes, {});
        expectSame(layout, byHand(nodes, radii, {}, c.canvas));

        double minX = 1e9;
        double minY = 1e9;
        double maxX = -1e9;
        double maxY = -1e9;
        for (const QPointF& point : layout.positions) {
            minX = std::min(minX, point.x());
            minY = std::min(minY, point.y());
            maxX = std::max(maxX, point.x());
            maxY = std::max(maxY, point.y());
        }
        EXPECT_EQ(minX, 90);
        EXPECT_EQ(minY, 40);
        // The margins are checked here on the returned positions themselves, without byHand. They
        // are already shifted, so no offset is subtracted.
        EXPECT_EQ(layout.size, QSizeF(std::max(maxX + 90, 200.0), std::max(maxY + 56, 200.0)));
    }
}

TEST(ConstellationLayout, EmptyAndSingleGraphs) {
    // With no nodes the size is the base canvas, not the 200 floor, and a link whose ends are both
    // absent changes nothing.
    const Layout empty = ConstellationViewModel::computeLayout({}, {{u"a"_s, u"b"_s, u"branch"_s, 1}});
    EXPECT_TRUE(empty.positions.isEmpty());
    EXPECT_EQ(empty.size, QSizeF(900, 620));

    // The only centre sits on the margin, so the size would be 90 + 90 = 180 by 40 + 56 = 96; the
    // floor raises both to 200.
    const Layout single = ConstellationViewModel::computeLayout({layoutNode(u"seul"_s, 500)}, {});
    EXPECT_EQ(single.positions, (ConstellationViewModel::Positions{{u"seul"_s, QPointF(90, 40)}}));
    EXPECT_EQ(single.size, QSizeF(200, 200));
}

TEST(ConstellationLayout, LinksToUnknownNodesAddNothingAndTheSameGraphGivesTheSamePicture) {
    const QList<Constellation::Node> nodes = numberedNodes(12);
    const QList<Constellation::Link> links{{u"n0"_s, u"n5"_s, u"topic"_s, 0.7},
                                           {u"n3"_s, u"n9"_s, u"branch"_s, 1}};
    QList<Constellation::Link> dangling = links;
    // One unknown target in the middle of the list and one unknown source at its end: dropping
    // them must leave the strengths and order of the real links as they were.
    dangling.insert(1, {u"n2"_s, u"ailleurs"_s, u"branch"_s, 1});
    dangling.append({u"nulle part"_s, u"n4"_s, u"project"_s, 1});
    const Layout layout = ConstellationViewModel::computeLayout(nodes, links);
    expectSame(ConstellationViewModel::computeLayout(nodes, dangling), layout);
    expectSame(ConstellationViewModel::computeLayout(nodes, links), layout);
}

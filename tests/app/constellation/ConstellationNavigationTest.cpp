// The rules under the view model's lookups and arrow keys: the neighbour table and where a move of
// the selection lands.
#include "constellation/ConstellationViewModel.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the ids, which decides ties and which node is the fallback.
QList<Constellation::Node> nodesNamed(const QStringList& ids) {
    QList<Constellation::Node> nodes;
    for (const QString& id : ids) {
        Constellation::Node node;
        node.id = id;
        nodes.append(node);
    }
    return nodes;
}

} // namespace

TEST(ConstellationNavigation, NeighbourTable) {
    // The table is built from links alone, so an id with no node behind it still gets an entry.
    // Repeated links between a and b, in either direction and of different kinds, collapse into
    // one neighbour each way, and a link from c to itself makes c its own neighbour.
    const auto table = ConstellationViewModel::neighbourTable({
        {u"a"_s, u"b"_s, u"branch"_s, 1},
        {u"b"_s, u"a"_s, u"topic"_s, 1},
        {u"a"_s, u"b"_s, u"project"_s, 1},
        {u"a"_s, u"ailleurs"_s, u"topic"_s, 1},
        {u"c"_s, u"c"_s, u"topic"_s, 1},
    });
    const QHash<QString, QSet<QString>> expected{
        {u"a"_s, {u"b"_s, u"ailleurs"_s}},
        {u"b"_s, {u"a"_s}},
        {u"ailleurs"_s, {u"a"_s}},
        {u"c"_s, {u"c"_s}},
    };
    EXPECT_EQ(table, expected);
}

TEST(ConstellationNavigation, WhereTheSelectionMoves) {
    // "nopos" comes first and has no position in the cases below, so it can only be reached as the
    // fallback, never as a move's target.
    const QList<Constellation::Node> nodes = nodesNamed({u"nopos"_s, u"s"_s, u"a"_s, u"b"_s, u"c"_s});
    struct Case {
        const char* name;
        ConstellationViewModel::Positions positions; // "s" is the selection
        std::optional<QString> selected;
        double dx;
        double dy;
        // No value means the move finds no target, not that the selection is cleared.
        std::optional<QString> expected;
    };
    const QPointF s(100, 100);
    // A candidate must lie more than one unit ahead along (dx, dy); the lowest cost, distance
    // ahead plus 2.2 × distance sideways, wins. In the sideways case a costs 10 + 22 = 32 and b
    // costs 30, so b wins although it is farther ahead. In the tie both cost 10 + 11 = 21, and a
    // wins by its place in the node list, although b is written first among the positions.
    const Case cases[] = {
        {"nothing selected: the first node, even without a position",
         {{u"s"_s, s}},
         std::nullopt,
         1,
         0,
         u"nopos"_s},
        {"a selection without a position: the first node", {{u"a"_s, s}}, u"s"_s, 1, 0, u"nopos"_s},
        {"exactly one unit ahead is out of reach",
         {{u"s"_s, s}, {u"a"_s, {101, 100}}},
         u"s"_s,
         1,
         0,
         std::nullopt},
        {"one and a half units ahead is in reach",
         {{u"s"_s, s}, {u"a"_s, {101.5, 100}}},
         u"s"_s,
         1,
         0,
         u"a"_s},
        {"sideways costs 2.2 times more",
         {{u"s"_s, s}, {u"a"_s, {110, 110}}, {u"b"_s, {130, 100}}},
         u"s"_s,
         1,
         0,
         u"b"_s},
        {"a tie goes to the earlier node",
         {{u"s"_s, s}, {u"b"_s, {110, 95}}, {u"a"_s, {110, 105}}},
         u"s"_s,
         1,
         0,
         u"a"_s},
        {"nothing ahead: the selection stays",
         {{u"s"_s, s}, {u"a"_s, {90, 100}}, {u"b"_s, {100, 300}}},
         u"s"_s,
         1,
         0,
         std::nullopt},
        {"up is toward smaller y",
         {{u"s"_s, s}, {u"a"_s, {100, 80}}, {u"b"_s, {100, 120}}},
         u"s"_s,
         0,
         -1,
         u"a"_s},
        {"left", {{u"s"_s, s}, {u"a"_s, {140, 100}}, {u"c"_s, {60, 130}}}, u"s"_s, -1, 0, u"c"_s},
        {"down", {{u"s"_s, s}, {u"a"_s, {100, 80}}, {u"b"_s, {100, 120}}}, u"s"_s, 0, 1, u"b"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConstellationViewModel::selectionAfterMove(nodes, c.positions, c.selected, c.dx, c.dy),
                  c.expected)
            << c.name;
    }
    // Without nodes the first-node fallback has nothing to give, so the answer is no value.
    EXPECT_EQ(ConstellationViewModel::selectionAfterMove({}, {}, std::nullopt, 1, 0), std::nullopt);
}

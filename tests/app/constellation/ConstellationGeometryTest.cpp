// The canvas's arithmetic without a window: fitting the layout, node sizes and hits, zooming about a
// point, the hover card's place, which labels are drawn, and how links are stroked.
#include "constellation/ConstellationGeometry.h"
#include "constellation/ConstellationLinkStroke.h"

#include <gtest/gtest.h>

#include <limits>

using namespace parlane;
using namespace Qt::StringLiterals;
using Geometry = ConstellationGeometry;

namespace {

// Checks the canvas's arithmetic as plain values in and out, mostly as tables of named cases. A
// geometry is built from a view size, a layout size, a zoom and a pan, and answers where things
// lie; the rules for cards, labels and link strokes are static and need no such object. No state
// passes from one test to another. This helper makes nodes with just an id and a message count, as
// positions are handed over separately.
Constellation::Node node(const QString& id, qint64 messages = 0) {
    Constellation::Node made;
    made.id = id;
    made.messages = messages;
    return made;
}

} // namespace

// The origin is half the room left over plus the pan: at zoom 2 a 900 wide layout takes 1800, so
// (900 - 1800) / 2 + 10 = -440. In the last case fit() still reports 0.001, while the scale is
// built on the floor, 0.01 × 2 = 0.02, which gives (1 - 1000 × 0.02) / 2 = -9.5.
TEST(ConstellationGeometry, FitScaleAndOrigin) {
    struct Case {
        const char* name;
        QSizeF view;
        QSizeF layout;
        double zoom;
        QPointF pan;
        double fit;
        double scale;
        QPointF origin;
    };
    const Case cases[] = {
        {"the layout fills a view of its size", {900, 620}, {900, 620}, 1, {}, 1, 1, {0, 0}},
        {"a narrow view: centred vertically", {450, 620}, {900, 620}, 1, {}, 0.5, 0.5, {0, 155}},
        {"zoomed and panned about the centre", {900, 620}, {900, 620}, 2, {10, -5}, 1, 2, {-440, -315}},
        {"a layout of 1 or less uses the view's size", {300, 200}, {0.5, 1}, 1, {}, 200, 200, {100, 0}},
        {"the scale never drops below 0.01 times the zoom",
         {1, 1},
         {1000, 1000},
         2,
         {},
         0.001,
         0.02,
         {-9.5, -9.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Geometry geometry(c.view, c.layout, c.zoom, c.pan);
        EXPECT_DOUBLE_EQ(geometry.fit(), c.fit);
        EXPECT_DOUBLE_EQ(geometry.scale(), c.scale);
        EXPECT_DOUBLE_EQ(geometry.origin().x(), c.origin.x());
        EXPECT_DOUBLE_EQ(geometry.origin().y(), c.origin.y());
        // The two mappings must undo each other at any scale, since pointer positions go one way
        // and drawing the other; the tolerance covers rounding in the division.
        const QPointF there = geometry.toView({123, 45});
        EXPECT_NEAR(geometry.toLayout(there).x(), 123, 1e-9);
        EXPECT_NEAR(geometry.toLayout(there).y(), 45, 1e-9);
    }
}

TEST(ConstellationGeometry, NodeSizes) {
    struct Case {
        qint64 messages;
        double scale;
        double radius;
    };
    const Case cases[] = {
        {0, 1, 5},       {-3, 1, 5},       {4, 1, 9.8},     {50, 1, std::sqrt(50.0) * 2.4 + 5},
        {51, 1, 22},     {1000, 1, 22},    {4, 1.2, 11.76}, {0, 0.3, 3.5}, // 2.75 would be too small
        {99, 0.3, 12.1}, {99, 0.55, 12.1}, {99, 1.8, 39.6}, {99, 4, 39.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.messages << " messages at scale " << c.scale);
        EXPECT_NEAR(Geometry::screenRadius(c.messages, c.scale), c.radius, 1e-9);
    }
}

TEST(ConstellationGeometry, HitTest) {
    // At scale 0.3 the layout's (450, 310) is the view's (135, 93).
    const Geometry geometry({270, 186}, {900, 620});
    ASSERT_DOUBLE_EQ(geometry.scale(), 0.3);
    // The first node has no position on purpose: it must be passed over, not treated as lying at
    // the layout's origin or ending the search.
    const QList<Constellation::Node> nodes{node(u"unplaced"_s), node(u"small"_s), node(u"twin"_s),
                                           node(u"far"_s, 80)};
    const Geometry::Positions positions{
        {u"small"_s, {450, 310}}, {u"twin"_s, {450, 310}}, {u"far"_s, {800, 310}}};
    struct Case {
        const char* name;
        QPointF at;
        std::optional<QString> hit;
    };
    // The reach is the drawn radius plus 5 pixels, the edge included: 135 + 8.5 = 143.5 hits and
    // 143.6 does not. The far node is centred at 800 × 0.3 = 240, so 223 is 17 away, just inside
    // its 17.1.
    const Case cases[] = {
        {"a small node is hit 3.5 + 5 from its centre", {143.5, 93}, u"small"_s},
        {"and missed beyond", {143.6, 93}, std::nullopt},
        {"on equal distance the earlier node wins", {135, 93}, u"small"_s},
        {"a large node further out (12.1 + 5)", {223, 93}, u"far"_s},
        {"empty space", {60, 30}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry.hitNode(nodes, positions, c.at), c.hit);
    }
    EXPECT_EQ(geometry.hitNode(nodes, {}, {135, 93}), std::nullopt);
}

// Zoom is held between 0.4 and 6, and the pan must be worked out from the held value, not the
// requested one, or the anchor would slip at the bounds. In the first case the anchor is (-300,
// -170) from the view's centre; at 1.5 times that becomes (-450, -255), so a pan of (150, 85)
// brings the point back.
TEST(ConstellationGeometry, ZoomKeepsTheAnchoredPointInPlace) {
    struct Case {
        double zoom;
        QPointF pan;
        double requested;
        QPointF anchor;
        double expectedZoom;
    };
    const Case cases[] = {
        {1, {}, 1.5, {100, 80}, 1.5},     {1.5, {30, -12}, 0.8, {640, 410}, 0.8},
        {1, {}, 100, {10, 600}, 6},       {1, {5, 5}, 0.01, {400, 300}, 0.4},
        {5.9, {-800, 230}, 7, {0, 0}, 6}, {0.45, {}, -3, {320, 240}, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " → " << c.requested);
        const Geometry before({800, 500}, {1234, 777}, c.zoom, c.pan);
        const QPointF under = before.toLayout(c.anchor);
        const Geometry::ZoomPan next = before.zoomedAbout(c.requested, c.anchor);
        EXPECT_DOUBLE_EQ(next.zoom, c.expectedZoom);
        const QPointF after = Geometry({800, 500}, {1234, 777}, next.zoom, next.pan).toView(under);
        EXPECT_NEAR(after.x(), c.anchor.x(), 1e-9);
        EXPECT_NEAR(after.y(), c.anchor.y(), 1e-9);
    }
    // A request that comes to the current zoom moves nothing, whatever the anchor.
    const Geometry atMost({800, 500}, {900, 620}, 6, {12, 34});
    EXPECT_EQ(atMost.zoomedAbout(9, {0, 0}), (Geometry::ZoomPan{6, {12, 34}}));
    // NaN compares false with everything, so it needs its own row: let through, it would spread to
    // the pan and leave nothing drawable.
    EXPECT_EQ(atMost.zoomedAbout(std::numeric_limits<double>::quiet_NaN(), {0, 0}),
              (Geometry::ZoomPan{6, {12, 34}}));
}

// Below the node the card's centre is 74 past its edge: 200 + 10 + 74 = 284. Once that would reach
// 538 in a view 600 high, the card goes above instead: 454 - 10 - 74 = 370. The minimum of 66 is
// applied after the flip, which would otherwise give 100 - 84 = 16. Across, the left limit wins
// when both cannot hold, as 200 - 147 = 53 is less than 147.
TEST(ConstellationGeometry, CardPlacement) {
    struct Case {
        const char* name;
        QSizeF view;
        QPointF node;
        double radius;
        QPointF centre;
    };
    const Case cases[] = {
        {"below the node", {800, 600}, {400, 200}, 10, {400, 284}},
        {"kept 147 from the left", {800, 600}, {20, 200}, 10, {147, 284}},
        {"kept 147 from the right", {800, 600}, {790, 200}, 10, {653, 284}},
        {"a view narrower than 294 keeps it at 147", {200, 600}, {180, 200}, 10, {147, 284}},
        {"just enough room below", {800, 600}, {400, 453.9}, 10, {400, 537.9}},
        {"above the node near the bottom", {800, 600}, {400, 454}, 10, {400, 370}},
        {"never closer than 66 to the top", {800, 150}, {400, 100}, 10, {400, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF centre = Geometry::cardCentre(c.view, c.node, c.radius);
        EXPECT_NEAR(centre.x(), c.centre.x(), 1e-9);
        EXPECT_NEAR(centre.y(), c.centre.y(), 1e-9);
    }
}

// Length is counted in characters as a reader sees them, not in UTF-16 units. With 28 letters, the
// family and two more letters the title has 31, so it is cut after the family, the 29th; 29
// letters and the family make 30 and stay whole, though the string holds 37 units.
TEST(ConstellationGeometry, LabelTexts) {
    const QString family = u"👨‍👩‍👧"_s; // one character of five code points
    struct Case {
        const char* name;
        QString title;
        QString label;
    };
    const Case cases[] = {
        {"no title", {}, u"Sans titre"_s},
        {"30 characters stay whole", QString(30, u'a'), QString(30, u'a')},
        {"31 are cut after 29", QString(31, u'b'), QString(29, u'b') + u'…'},
        {"an emoji is one character", QString(28, u'c') + family + u"dd"_s,
         QString(28, u'c') + family + u'…'},
        {"and is never split", QString(29, u'e') + family, QString(29, u'e') + family},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Geometry::labelText(c.title), c.label);
    }
}

TEST(ConstellationGeometry, WhoGetsALabel) {
    // Up to 24 nodes are all labelled however small the second argument; from 25 on it has to
    // reach 1.5, that value included.
    EXPECT_TRUE(Geometry::labelsEveryNode(24, 0.2));
    EXPECT_FALSE(Geometry::labelsEveryNode(25, 1.4999));
    EXPECT_TRUE(Geometry::labelsEveryNode(25, 1.5));

    struct Case {
        const char* name;
        bool hovering;
        bool everyNode;
        bool isFocus;
        bool related;
        bool candidate;
    };
    // Hovering is decided first and sets aside the rule that labels every node. At rest without
    // room only the related flag separates the rows, so the selection itself has to be passed as
    // related to get its label.
    const Case cases[] = {
        {"hovered: its neighbours", true, true, false, true, true},
        {"hovered: not the node itself (its card names it)", true, true, true, true, false},
        {"hovered: not the others, even when all would be", true, true, false, false, false},
        {"at rest with room: every node", false, true, false, false, true},
        {"at rest without: the selection's family", false, false, false, true, true},
        {"at rest without: the selection itself", false, false, true, true, true},
        {"at rest without: nobody else", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Geometry::isLabelCandidate(c.hovering, c.everyNode, c.isFocus, c.related), c.candidate);
    }

    // A selected family adds 1,000,000, which must stop at the type's maximum: a plain sum would
    // overflow for highest - 3, and signed overflow is undefined in C++. The row before it lands
    // exactly on the maximum.
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    EXPECT_EQ(Geometry::labelPriority(12, false), 12);
    EXPECT_EQ(Geometry::labelPriority(12, true), 1'000'012);
    EXPECT_EQ(Geometry::labelPriority(highest - 1'000'000, true), highest);
    EXPECT_EQ(Geometry::labelPriority(highest - 3, true), highest);
    EXPECT_EQ(Geometry::labelPriority(highest, false), highest);
}

TEST(ConstellationGeometry, LabelsArePlacedByPriorityWithoutOverlap) {
    using Label = Geometry::LabelCandidate;
    // Every label is 40 × 10; boxes grow by 3 across and 1 up and down.
    const auto size = [](const Label&) { return QSizeF(40, 10); };
    // A position is the middle of the label's top edge, so node 1 covers 97 to 143 across once
    // grown. Node 0 covers 77 to 123 and loses to it. Node 3 starts at 110.9 and is refused by
    // node 2's box; a refused label must block nobody, or node 4, starting at 111.1, would be lost
    // as well.
    const QList<Label> candidates{
        {0, {100, 100}, 5, 1},
        {1, {120, 100}, Geometry::labelPriority(1, true), 1}, // a selected family's small node
        {2, {300, 100}, 5, 1},
        {3, {300, 111.9}, 5, 1},    // meets 2's box (it ends at 111)
        {4, {300, 112.1}, 5, 0.28}, // clear of it
        {5, {166.1, 100}, 9, 1},    // clear of 1's box, which ends at 143
    };
    const QList<Label> placed = Geometry::placeLabels(candidates, size);
    QList<qsizetype> order;
    for (const Label& label : placed) {
        order.append(label.node);
    }
    // The bonus beats the bigger neighbour; equal priorities keep the nodes' order.
    EXPECT_EQ(order, (QList<qsizetype>{1, 5, 2, 4}));
    EXPECT_EQ(placed.last().opacity, 0.28);
}

TEST(ConstellationLinkStroke, ByKindFocusAndHover) {
    using Stroke = ConstellationLinkStroke;
    struct Case {
        const char* name;
        QString kind;
        double weight;
        bool touched;
        bool hovering;
        Stroke stroke;
    };
    // A touched link is 0.4 wider and keeps its opacity; an untouched one behind a hover drops to
    // a quarter, 0.9 × 0.25 = 0.225. Weight matters to topics alone: it is capped at 1 and these
    // rows give weight - 0.34, so 0.75 makes 0.41 and a weight of 3 behind a hover makes 0.66 ×
    // 0.25 = 0.165.
    const Case cases[] = {
        {"branch", u"branch"_s, 0.1, false, false, {1.6, Qt::RoundCap, false, 0.9}},
        {"branch touched", u"branch"_s, 0.1, true, true, {2.0, Qt::RoundCap, false, 0.9}},
        {"branch behind a hover", u"branch"_s, 1, false, true, {1.6, Qt::RoundCap, false, 0.225}},
        {"project", u"project"_s, 0, false, false, {1.2, Qt::RoundCap, true, 0.75}},
        {"project touched", u"project"_s, 0, true, false, {1.6, Qt::RoundCap, true, 0.75}},
        {"close topic", u"topic"_s, 1, false, false, {0.8, Qt::FlatCap, false, 0.66}},
        {"half-close topic", u"topic"_s, 0.5, false, false, {0.8, Qt::FlatCap, false, 0.16}},
        {"topic of 0.75", u"topic"_s, 0.75, true, false, {1.2, Qt::FlatCap, false, 0.41}},
        {"topic weight above 1", u"topic"_s, 3, false, true, {0.8, Qt::FlatCap, false, 0.165}},
        {"an unknown kind is a topic", u"ailleurs"_s, 1, false, false, {0.8, Qt::FlatCap, false, 0.66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stroke stroke = Stroke::forLink(c.kind, c.weight, c.touched, c.hovering);
        EXPECT_DOUBLE_EQ(stroke.width, c.stroke.width);
        EXPECT_EQ(stroke.cap, c.stroke.cap);
        EXPECT_EQ(stroke.dashed, c.stroke.dashed);
        EXPECT_NEAR(stroke.opacity, c.stroke.opacity, 1e-12);
    }
    // The legend's samples: at rest, a topic at 0.55 whatever its closeness.
    EXPECT_EQ(Stroke::sample(u"branch"_s), Stroke::forLink(u"branch"_s, 1, false, false));
    EXPECT_EQ(Stroke::sample(u"topic"_s), (Stroke{0.8, Qt::FlatCap, false, 0.55}));
    // Dashes are 5 and 4 pixels whatever the width: Qt counts them in pen widths.
    const QPen pen = Stroke::forLink(u"project"_s, 1, true, false).pen(Qt::red);
    // At the touched width of 1.6 the pattern is 3.125 and 2.5 pen widths, which multiply back to
    // 5 and 4 pixels.
    EXPECT_EQ(pen.dashPattern(), (QList<qreal>{5 / 1.6, 4 / 1.6}));
    // The stroke's opacity travels in the pen colour's alpha, which QColor stores more coarsely
    // than a double, hence the wide tolerance.
    EXPECT_NEAR(pen.color().alphaF(), 0.75, 0.005);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
}

// ForceLayout and its SplitMix64 stream: the published vector, the degenerate inputs, what is
// ignored (bad edges, bad radii), what is capped (strengths, iterations), the canvas bounds and the
// determinism the constellation relies on.
#include "text/ForceLayout.h"
#include "text/SplitMix64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace parlane;
using namespace parlane::ForceLayout;
using LayoutResult = parlane::ForceLayout::Result;

namespace {

// Exercises a seeded force layout that takes node radii, weighted edges, a canvas and a
// configuration, and returns positions, an iteration count and a residual. Many tests compare two
// whole results for exact equality: an input is shown to be ignored or capped when the run with it
// matches a run with the plain value or without it. This rests on equal inputs and seeds giving
// identical doubles. The last test instead checks the bounds of every node over random graphs.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Sets only the iterations and the seed; padding, spread and the rest keep their defaults, and a
// test that needs others edits the returned copy.
Configuration quick(std::int64_t iterations = 40, std::uint64_t seed = 3) {
    Configuration configuration;
    configuration.iterations = iterations;
    configuration.seed = seed;
    return configuration;
}

// Four nodes, so valid edge ends run from 0 to 3.
const std::vector<double> fourRadii{6, 10, 4, 14};

} // namespace

TEST(SplitMix64, GivesThePublishedStream) {
    SplitMix64 random(1234567);
    EXPECT_EQ(random.next(), 6457827717110365317ULL);
    EXPECT_EQ(random.next(), 3203168211198807973ULL);
    EXPECT_EQ(random.next(), 9817491932198370423ULL);
    // The unit draw is the top 53 bits of the next output.
    SplitMix64 again(1234567);
    // Dropping the low 11 bits leaves 53, and the divisor is 2^53, so the draw lies in [0, 1) and
    // is exact as a double. A fresh generator is needed because the first one has already moved
    // past this output.
    EXPECT_EQ(again.nextUnit(), double(6457827717110365317ULL >> 11) / 9007199254740992.0);
}

TEST(ForceLayout, NoNodeOrOneNodeRunsNothing) {
    // The edge names nodes that do not exist, and must not be followed when there are none.
    EXPECT_EQ(layout({}, {{0, 1, 1}}, {900, 620}, quick()), LayoutResult{});
    // One node sits at the centre of the cleaned canvas, whatever the configuration.
    Configuration odd = quick(-4, 99);
    odd.padding = infinity;
    odd.spread = notANumber;
    // A canvas side of 0, NaN or minus infinity is raised to 1, which puts the centre at 0.5. The
    // two zeros say that no iteration ran and nothing was left moving.
    const LayoutResult zeroCanvas{{{0.5, 0.5}}, 0, 0};
    EXPECT_EQ(layout({10}, {}, {0, 0}, odd), zeroCanvas);
    EXPECT_EQ(layout({notANumber}, {}, {notANumber, -infinity}, quick()), zeroCanvas);
    EXPECT_EQ(layout({10}, {}, {900, 620}, quick()), (LayoutResult{{{450, 310}}, 0, 0}));
}

TEST(ForceLayout, RunsAtLeastOneIteration) {
    for (std::int64_t asked : {std::int64_t(-5), std::int64_t(0), std::int64_t(1)}) {
        const LayoutResult result = layout(fourRadii, {}, {400, 300}, quick(asked));
        EXPECT_EQ(result.iterations, 1) << asked;
        EXPECT_EQ(result, layout(fourRadii, {}, {400, 300}, quick(1))) << asked;
        EXPECT_GT(result.residual, 0) << asked;
    }
    EXPECT_EQ(layout(fourRadii, {}, {400, 300}, quick(7)).iterations, 7);
}

TEST(ForceLayout, SameInputsSamePositionsAnotherSeedAnotherPicture) {
    const std::vector<Edge> edges{{0, 1, 1}, {2, 3, 0.4}, {1, 3, 0.25}};
    const LayoutResult first = layout(fourRadii, edges, {900, 620}, quick(80, 7));
    EXPECT_EQ(first, layout(fourRadii, edges, {900, 620}, quick(80, 7)));
    // Only the positions are compared, since a change in the residual alone would not make another
    // picture.
    EXPECT_NE(first.positions, layout(fourRadii, edges, {900, 620}, quick(80, 8)).positions);
}

TEST(ForceLayout, InvalidEdgesChangeNothing) {
    const Edge valid{0, 2, 0.7};
    // In turn: a node tied to itself, an index below 0, index 4 at either end, and strengths that
    // are not finite.
    const std::vector<Edge> invalid{{1, 1, 1},          {-1, 2, 1},       {0, 4, 1},        {4, 0, 1},
                                    {0, 1, notANumber}, {0, 1, infinity}, {2, 3, -infinity}};
    const LayoutResult alone = layout(fourRadii, {valid}, {500, 400}, quick());
    std::vector<Edge> mixed = invalid;
    // Three bad edges come before the valid one and four after it, so skipping an edge must
    // neither end the reading nor disturb the next.
    mixed.insert(mixed.begin() + 3, valid);
    EXPECT_EQ(layout(fourRadii, mixed, {500, 400}, quick()), alone);
    EXPECT_EQ(layout(fourRadii, invalid, {500, 400}, quick()), layout(fourRadii, {}, {500, 400}, quick()));
    // The valid edge does pull.
    EXPECT_NE(alone, layout(fourRadii, {}, {500, 400}, quick()));
}

TEST(ForceLayout, StrengthsAboveOneActAsOneAndNoneBelowZero) {
    const auto with = [](double strength) {
        return layout(fourRadii, {{0, 3, strength}}, {500, 400}, quick());
    };
    EXPECT_EQ(with(5), with(1));
    EXPECT_EQ(with(0), layout(fourRadii, {}, {500, 400}, quick()));
    EXPECT_EQ(with(-2), with(0));
    // Without this check, a layout that ignored strength between 0 and 1 would still pass the
    // capping checks.
    EXPECT_NE(with(0.5), with(1));
    // Duplicate edges each act on their own.
    EXPECT_NE(layout(fourRadii, {{0, 3, 0.5}, {3, 0, 0.5}}, {500, 400}, quick()), with(0.5));
}

TEST(ForceLayout, BadRadiiAndPaddingActAsZero) {
    // Zeros stand at nodes 0 and 2, exactly where the next runs put their bad radii. An infinite
    // radius also acts as zero, not as a very wide node.
    const LayoutResult clean = layout({0, 10, 0, 14}, {{0, 1, 1}}, {500, 400}, quick());
    EXPECT_EQ(layout({-3, 10, notANumber, 14}, {{0, 1, 1}}, {500, 400}, quick()), clean);
    EXPECT_EQ(layout({-0.0, 10, infinity, 14}, {{0, 1, 1}}, {500, 400}, quick()), clean);
    Configuration none = quick();
    none.padding = 0;
    Configuration negative = quick();
    negative.padding = -5;
    EXPECT_EQ(layout(fourRadii, {}, {500, 400}, negative), layout(fourRadii, {}, {500, 400}, none));
}

TEST(ForceLayout, NodesTooWideForTheCanvasStayOnItsCentreLines) {
    // Radius plus padding (28) exceeds half the width but not half the height.
    const LayoutResult tall = layout({40, 40, 40}, {{0, 1, 1}}, {100, 600}, quick());
    // 40 + 28 = 68 is capped at half the width, 50, so x may only run from 50 to 100 - 50 = 50.
    // Exact comparison is therefore right. The height still leaves 68 to 532.
    for (const Point& point : tall.positions) {
        EXPECT_EQ(point.x, 50);
    }
    EXPECT_NE(tall.positions[0].y, tall.positions[1].y);
    // Too wide both ways: all three coincide at the centre, pushed along fixed directions and held
    // back, so no division by a zero distance ever shows.
    const LayoutResult stuck = layout({400, 400, 400}, {{0, 1, 1}, {1, 2, 0.5}}, {300, 200}, quick());
    EXPECT_EQ(stuck.positions, (std::vector<Point>{{150, 100}, {150, 100}, {150, 100}}));
    EXPECT_EQ(stuck.residual, 0);
}

TEST(ForceLayout, EveryNodeStaysWithinItsBoundsOverRandomGraphs) {
    // The fixed seed gives the same graphs on every run, so the graph and node numbers in a
    // failure message can be found again.
    std::mt19937_64 random(2024);
    const auto uniform = [&](double low, double high) {
        return low + (high - low) * double(random() >> 11) / 9007199254740992.0;
    };
    for (int graph = 0; graph < 50; ++graph) {
        // Gives 2 to 31 nodes, which keeps clear of the shortcut for fewer than two.
        const auto count = static_cast<std::size_t>(2 + random() % 30);
        std::vector<double> radii;
        for (std::size_t i = 0; i < count; ++i) {
            // About one radius in ten is negative and must count as zero.
            radii.push_back(random() % 10 == 0 ? -1.0 : uniform(0, 60));
        }
        std::vector<Edge> edges;
        for (std::size_t e = 0; e < count * 2; ++e) {
            // Both ends are drawn freely, so self-loops and duplicates can occur, and strengths
            // can fall on either side of the 0 to 1 range.
            edges.push_back(
                {std::int64_t(random() % count), std::int64_t(random() % count), uniform(-0.5, 2)});
        }
        const Size canvas{uniform(-10, 1200), uniform(-10, 900)};
        Configuration configuration = quick(30, random());
        configuration.padding = uniform(-10, 40);
        const LayoutResult result = layout(radii, edges, canvas, configuration);
        ASSERT_EQ(result.positions.size(), count);

        // The expected bounds repeat the cleaning rules: a canvas side is at least 1, and a
        // negative padding or radius counts as 0.
        const double width = canvas.width > 1 ? canvas.width : 1;
        const double height = canvas.height > 1 ? canvas.height : 1;
        const double pad = configuration.padding > 0 ? configuration.padding : 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double reach = (radii[i] > 0 ? radii[i] : 0) + pad;
            // The cap at half the side keeps the range from turning inside out: on a width of 100,
            // a reach of 30 allows 30 to 70, and a reach of 68 allows only 50.
            const double loX = std::min(0.5 * width, reach);
            const double loY = std::min(0.5 * height, reach);
            const Point& point = result.positions[i];
            EXPECT_TRUE(point.x >= loX && point.x <= width - loX) << "graph " << graph << " node " << i;
            EXPECT_TRUE(point.y >= loY && point.y <= height - loY) << "graph " << graph << " node " << i;
        }
    }
}

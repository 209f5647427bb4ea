#pragma once
// ForceLayout: places the nodes of a graph on a rectangular canvas so that linked nodes sit close,
// unrelated ones keep apart and no circle leaves the canvas. A seeded random placement, then a
// fixed number of force-directed iterations (pairwise repulsion, edge attraction, a pull toward
// the centre), each move capped by a cooling step limit and clamped to the canvas, with no early
// exit.
//
// Deterministic: the same inputs and seed give the same positions, bit for bit wherever the
// platform's sine and cosine agree. The arithmetic is IEEE-754 double in the order written in the
// source, which is why this file is built without floating-point contraction (no fused
// multiply-add) and never with fast-math. Pure: reads only its arguments, callable from any thread.
// Cost: iterations × n(n − 1)/2 pair evaluations, no spatial index.
#include <cstdint>
#include <vector>

namespace parlane::ForceLayout {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// An edge between two node indices. Dropped when it joins a node to itself, names an index outside
// the nodes or has a non-finite strength; strengths above 1 act as 1, 0 or below give no pull.
struct Edge {
    std::int64_t a = 0;
    std::int64_t b = 0;
    double strength = 0;
    bool operator==(const Edge&) const = default;
};

struct Configuration {
    std::int64_t iterations = 320; // below 1 runs one iteration
    std::uint64_t seed = 1;        // of the random placement
    double padding = 28.0;         // margin between a circle and the canvas edge; 0 or below is none
    double gravity = 0.045;        // pull toward the centre
    double spread = 0.9;           // scale of the ideal distance between nodes

    static Configuration defaults() { return {}; }
    bool operator==(const Configuration&) const = default;
};

struct Result {
    std::vector<Point> positions; // one per radius, in the order of the radii
    double residual = 0;          // the largest single-axis move of the last iteration
    std::int64_t iterations = 0;  // iterations actually run
    bool operator==(const Result&) const = default;
};

// `radii` gives the node count and each node's circle (a radius that is not positive and finite
// acts as 0); a canvas side that is not a finite number above 1 acts as 1. No nodes: nothing runs.
// One node: it sits at the canvas centre and nothing runs. Never fails.
Result layout(const std::vector<double>& radii, const std::vector<Edge>& edges, Size size,
              const Configuration& configuration);

} // namespace parlane::ForceLayout

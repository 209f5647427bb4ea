#include "text/ForceLayout.h"

#include "text/SplitMix64.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

// Every expression below keeps the evaluation order of the layout's definition (innermost
// parentheses first, then left to right): reordering or fusing one operation changes the digits of
// the result, and with them the picture the owner has learnt.

namespace parlane::ForceLayout {
namespace {

constexpr double pi = std::numbers::pi;
// Closer than this, two nodes count as coincident and are pushed apart along a fixed direction.
constexpr double coincident = 1e-6;
// A displacement shorter than this moves nothing.
constexpr double stillness = 1e-9;

struct Canvas {
    double width = 1;
    double height = 1;
    double centreX = 0.5;
    double centreY = 0.5;
    double pad = 0;
    double shorterSide = 1;
};

// Per-node arrays, allocated once per call and reused by every iteration.
struct Nodes {
    std::vector<double> radius, loX, loY, x, y, moveX, moveY;
    // Scratch for one node against the later ones: their distances and pushes.
    std::vector<double> distance, pushX, pushY;

    explicit Nodes(std::size_t count)
        : radius(count)
        , loX(count)
        , loY(count)
        , x(count)
        , y(count)
        , moveX(count)
        , moveY(count)
        , distance(count)
        , pushX(count)
        , pushY(count) {}
    std::size_t size() const { return radius.size(); }
};

double cleanRadius(double radius) {
    return std::isfinite(radius) && radius > 0 ? radius : 0.0;
}

double cleanSide(double side) {
    return std::isfinite(side) && side > 1 ? side : 1.0;
}

// Holds q within [lo, extent − lo]; a node wider than the canvas stays on its centre line.
double clampAxis(double q, double lo, double extent) {
    if (q <= lo) {
        q = lo;
    }
    const double hi = extent - lo;
    if (hi < q) {
        q = hi;
    }
    return q;
}

void setBounds(Nodes& nodes, const Canvas& canvas) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const double reach = nodes.radius[i] + canvas.pad;
        nodes.loX[i] = canvas.centreX < reach ? canvas.centreX : reach;
        nodes.loY[i] = canvas.centreY < reach ? canvas.centreY : reach;
    }
}

// Node i takes draws 2i + 1 and 2i + 2 of the stream: an angle and a distance from the centre
// between 0.057 and 0.38 of the shorter side.
void placeAtRandom(Nodes& nodes, const Canvas& canvas, std::uint64_t seed) {
    SplitMix64 random(seed);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const double u1 = random.nextUnit();
        const double u2 = random.nextUnit();
        const double angle = (u1 * 2) * pi;
        const double distance = (((std::sqrt(u2) * 0.85) + 0.15) * canvas.shorterSide) * 0.38;
        nodes.x[i] = clampAxis((distance * std::cos(angle)) + canvas.centreX, nodes.loX[i], canvas.width);
        nodes.y[i] = clampAxis((distance * std::sin(angle)) + canvas.centreY, nodes.loY[i], canvas.height);
    }
}

std::vector<Edge> validEdges(const std::vector<Edge>& edges, std::size_t count) {
    const auto n = static_cast<std::int64_t>(count);
    std::vector<Edge> valid;
    valid.reserve(edges.size());
    for (const Edge& edge : edges) {
        if (edge.a != edge.b && edge.a >= 0 && edge.b >= 0 && edge.a < n && edge.b < n &&
            std::isfinite(edge.strength)) {
            valid.push_back(edge);
        }
    }
    return valid;
}

// The ideal distance between nodes, from the usable area per node.
double idealDistance(const Canvas& canvas, std::size_t count, double spread) {
    const double twoPads = canvas.pad + canvas.pad;
    const double area = (canvas.height - twoPads) * (canvas.width - twoPads);
    const double usable = area >= 1 ? area : 1.0;
    const double k = std::sqrt(usable / static_cast<double>(count)) * spread;
    return k < 1 ? 1.0 : k;
}

// The push of one pair, from node i's side: along the fixed direction of the pair when the two
// coincide, so that they part the same way every time.
void coincidentPush(std::size_t i, std::size_t j, double kk, double ri, double rj, double& pushX,
                    double& pushY) {
    const double degrees = static_cast<double>(((31 * i) + (17 * j)) % 360);
    const double angle = (degrees * pi) / 180;
    const double gap = (1 - ri) - rj;
    const double force = kk / (gap >= 1 ? gap : 1.0);
    pushX = force * std::cos(angle); // the distance is taken as 1
    pushY = force * std::sin(angle);
}

// Every pair pushes apart with k² over the gap between their circles (at least 1). For each i the
// pushes against every later j are computed first, in a loop free of dependencies and branches
// (which the compiler runs two pairs at a time: the same IEEE operations, the same results), then
// coincident pairs are redone along their fixed direction, then the pushes are added in ascending
// j, the order the sums must keep.
void repel(Nodes& nodes, double k) {
    const double kk = k * k;
    const std::size_t n = nodes.size();
    double* __restrict pushX = nodes.pushX.data();
    double* __restrict pushY = nodes.pushY.data();
    double* __restrict distance = nodes.distance.data();
    const double* __restrict x = nodes.x.data();
    const double* __restrict y = nodes.y.data();
    const double* __restrict radius = nodes.radius.data();
    for (std::size_t i = 0; i < n; ++i) {
        const double xi = x[i];
        const double yi = y[i];
        const double ri = radius[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            const double deltaX = xi - x[j];
            const double deltaY = yi - y[j];
            const double d = std::sqrt((deltaY * deltaY) + (deltaX * deltaX));
            distance[j] = d;
            const double gap = (d - ri) - radius[j];
            const double force = kk / (gap >= 1 ? gap : 1.0);
            pushX[j] = force * (deltaX / d);
            pushY[j] = force * (deltaY / d);
        }
        for (std::size_t j = i + 1; j < n; ++j) {
            if (distance[j] < coincident) {
                coincidentPush(i, j, kk, ri, radius[j], pushX[j], pushY[j]);
            }
        }
        double moveXi = nodes.moveX[i];
        double moveYi = nodes.moveY[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            moveXi += pushX[j];
            moveYi += pushY[j];
            nodes.moveX[j] -= pushX[j];
            nodes.moveY[j] -= pushY[j];
        }
        nodes.moveX[i] = moveXi;
        nodes.moveY[i] = moveYi;
    }
}

// Each edge pulls its ends together with the square of the gap between their circles over k.
void attract(Nodes& nodes, const std::vector<Edge>& edges, double k) {
    for (const Edge& edge : edges) {
        const auto a = static_cast<std::size_t>(edge.a);
        const auto b = static_cast<std::size_t>(edge.b);
        const double deltaX = nodes.x[a] - nodes.x[b];
        const double deltaY = nodes.y[a] - nodes.y[b];
        const double d = std::sqrt((deltaY * deltaY) + (deltaX * deltaX));
        if (!(d > coincident)) {
            continue;
        }
        double gap = (d - nodes.radius[a]) - nodes.radius[b];
        if (gap <= 0) {
            gap = 0;
        }
        const double strength = edge.strength <= 0 ? 0.0 : (edge.strength < 1 ? edge.strength : 1.0);
        const double force = strength * ((gap * gap) / k);
        const double pullX = force * (deltaX / d);
        const double pullY = force * (deltaY / d);
        nodes.moveX[a] -= pullX;
        nodes.moveY[a] -= pullY;
        nodes.moveX[b] += pullX;
        nodes.moveY[b] += pullY;
    }
}

// Adds the centre pull, then moves every node at most `stepLimit` and clamps it. Returns the
// largest single-axis move.
double move(Nodes& nodes, const Canvas& canvas, double gravity, double k, double stepLimit) {
    double residual = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const double xi = nodes.x[i];
        const double yi = nodes.y[i];
        const double moveX = ((((canvas.centreX - xi) * gravity) * k) * 0.1) + nodes.moveX[i];
        const double moveY = ((((canvas.centreY - yi) * gravity) * k) * 0.1) + nodes.moveY[i];
        const double length = std::sqrt((moveY * moveY) + (moveX * moveX));
        if (length <= stillness || !std::isfinite(length)) {
            continue;
        }
        const double step = stepLimit < length ? stepLimit : length;
        const double qx = clampAxis((step * (moveX / length)) + xi, nodes.loX[i], canvas.width);
        const double qy = clampAxis((step * (moveY / length)) + yi, nodes.loY[i], canvas.height);
        const double movedX = std::fabs(qx - xi);
        const double movedY = std::fabs(qy - yi);
        if (movedX > residual) {
            residual = movedX;
        }
        if (movedY > residual) {
            residual = movedY;
        }
        nodes.x[i] = qx;
        nodes.y[i] = qy;
    }
    return residual;
}

} // namespace

Result layout(const std::vector<double>& radii, const std::vector<Edge>& edges, Size size,
              const Configuration& configuration) {
    const std::size_t n = radii.size();
    if (n == 0) {
        return {};
    }
    Canvas canvas;
    canvas.width = cleanSide(size.width);
    canvas.height = cleanSide(size.height);
    canvas.centreX = 0.5 * canvas.width;
    canvas.centreY = 0.5 * canvas.height;
    if (n == 1) {
        return {{{canvas.centreX, canvas.centreY}}, 0, 0};
    }
    canvas.pad = configuration.padding > 0 ? configuration.padding : 0.0;
    canvas.shorterSide = canvas.height < canvas.width ? canvas.height : canvas.width;

    Nodes nodes(n);
    for (std::size_t i = 0; i < n; ++i) {
        nodes.radius[i] = cleanRadius(radii[i]);
    }
    setBounds(nodes, canvas);
    placeAtRandom(nodes, canvas, configuration.seed);

    const std::vector<Edge> valid = validEdges(edges, n);
    const double k = idealDistance(canvas, n, configuration.spread);
    const std::int64_t rounds = configuration.iterations >= 2 ? configuration.iterations : 1;
    const double firstStepLimit = canvas.shorterSide * 0.125;

    double residual = 0;
    for (std::int64_t round = 0; round < rounds; ++round) {
        std::fill(nodes.moveX.begin(), nodes.moveX.end(), 0.0);
        std::fill(nodes.moveY.begin(), nodes.moveY.end(), 0.0);
        repel(nodes, k);
        attract(nodes, valid, k);
        const double stepLimit =
            (1 - static_cast<double>(round) / static_cast<double>(rounds)) * firstStepLimit;
        residual = move(nodes, canvas, configuration.gravity, k, stepLimit);
    }

    Result result;
    result.positions.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        result.positions.push_back({nodes.x[i], nodes.y[i]});
    }
    result.residual = residual;
    result.iterations = rounds;
    return result;
}

} // namespace parlane::ForceLayout

// The constellation's layout step: the graph mapped onto the force layout (circle sizes from message
// counts, pull from link kinds, a canvas growing with the number of conversations), then moved so
// that the drawing starts at a fixed margin from the top left corner. Built without floating-point
// contraction, like the force layout, so the same graph gives the same picture on every machine.
#include "constellation/ConstellationViewModel.h"

#include "text/ForceLayout.h"

#include <algorithm>
#include <cmath>

namespace parlane {
namespace {

// The constellation's own tuning: a stronger centre pull and a tighter spread than the defaults,
// and a seed of its own.
ForceLayout::Configuration constellationConfiguration() {
    ForceLayout::Configuration configuration;
    configuration.iterations = 320;
    configuration.seed = 7;
    configuration.padding = 28.0;
    configuration.gravity = 0.14;
    configuration.spread = 0.62;
    return configuration;
}

// Branches hold tightest, then projects; a topic link pulls with its closeness (0.25 to 0.85).
// Any kind the client does not know counts as a topic.
double strengthOf(const Constellation::Link& link) {
    if (link.kind == QLatin1String("branch")) {
        return 1.0;
    }
    if (link.kind == QLatin1String("project")) {
        return 0.6;
    }
    if (link.weight <= 0) {
        return 0.25;
    }
    return (std::min(link.weight, 1.0) * 0.6) + 0.25;
}

// A conversation without messages is 5 across; from 51 messages on, 22.
double radiusOf(const Constellation::Node& node) {
    const double messages = node.messages > 0 ? static_cast<double>(node.messages) : 0.0;
    return std::min((std::sqrt(messages) * 2.4) + 5, 22.0);
}

// 900 × 620 up to 36 conversations, growing with the square root of the count beyond.
ForceLayout::Size canvasFor(qsizetype count) {
    double scale = std::sqrt(static_cast<double>(count) / 36);
    if (scale < 1) {
        scale = 1;
    }
    return {900 * scale, 620 * scale};
}

} // namespace

ConstellationViewModel::Layout
ConstellationViewModel::computeLayout(const QList<Constellation::Node>& nodes,
                                      const QList<Constellation::Link>& links) {
    QHash<QString, qsizetype> index;
    index.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!index.contains(nodes[i].id)) {
            index.insert(nodes[i].id, i);
        }
    }
    std::vector<ForceLayout::Edge> edges;
    edges.reserve(static_cast<std::size_t>(links.size()));
    for (const Constellation::Link& link : links) {
        const auto source = index.constFind(link.source);
        const auto target = index.constFind(link.target);
        if (source != index.cend() && target != index.cend()) {
            edges.push_back({*source, *target, strengthOf(link)});
        }
    }
    std::vector<double> radii;
    radii.reserve(static_cast<std::size_t>(nodes.size()));
    for (const Constellation::Node& node : nodes) {
        radii.push_back(radiusOf(node));
    }

    const ForceLayout::Size canvas = canvasFor(nodes.size());
    const ForceLayout::Result placed =
        ForceLayout::layout(radii, edges, canvas, constellationConfiguration());
    if (placed.positions.empty()) {
        return {{}, QSizeF(canvas.width, canvas.height)};
    }

    double minX = placed.positions.front().x;
    double maxX = minX;
    double minY = placed.positions.front().y;
    double maxY = minY;
    for (const ForceLayout::Point& point : placed.positions) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    // 90 units left and right of the outermost centres, 40 above and 56 below (room for a label).
    const double offsetX = minX - 90;
    const double offsetY = minY - 40;
    Layout layout;
    layout.positions.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const ForceLayout::Point& point = placed.positions[static_cast<std::size_t>(i)];
        layout.positions.insert(nodes[i].id, QPointF(point.x - offsetX, point.y - offsetY));
    }
    layout.size =
        QSizeF(std::max((maxX + 90) - (minX - 90), 200.0), std::max((maxY + 56) - (minY - 40), 200.0));
    return layout;
}

} // namespace parlane

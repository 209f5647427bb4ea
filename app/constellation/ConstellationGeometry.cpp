/*
 * Maps between layout coordinates and view pixels, and decides from that mapping what the pointer
 * hits and where the card and labels go. A geometry is a snapshot of view size, layout size, zoom
 * and pan: fit() feeds scale(), scale() feeds origin(), and the point conversions and hit test use
 * both. zoomedAbout changes nothing itself but returns the zoom and pan for the caller to apply.
 * The card and label helpers keep no state.
 */
#include "constellation/ConstellationGeometry.h"

#include "models/CharacterCut.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace parlane {

ConstellationGeometry::ConstellationGeometry(QSizeF viewSize, QSizeF layoutSize, double zoom, QPointF pan)
    : m_view(viewSize)
    , m_layout(layoutSize)
    , m_zoom(zoom)
    , m_pan(pan) {}

// The smaller ratio wins so the whole layout fits: 1000 x 500 in a view of 800 x 600 gives
// min(0.8, 1.2) = 0.8. Sides under 1 count as 1, which avoids dividing by zero for an empty
// layout.
double ConstellationGeometry::fit() const {
    return std::min(m_view.width() / std::max(m_layout.width(), 1.0),
                    m_view.height() / std::max(m_layout.height(), 1.0));
}

double ConstellationGeometry::scale() const {
    // The floor keeps the scale above zero for a view without a size, as long as the zoom is
    // positive; toLayout divides by it.
    return m_zoom * std::max(0.01, fit());
}

// View position of layout point (0, 0), chosen so that the layout's centre lands on the view's
// centre plus the pan. The pan is therefore in view pixels, not scaled by the zoom.
QPointF ConstellationGeometry::origin() const {
    const double s = scale();
    return {m_view.width() / 2 + m_pan.x() - m_layout.width() * s / 2,
            m_view.height() / 2 + m_pan.y() - m_layout.height() * s / 2};
}

QPointF ConstellationGeometry::toView(QPointF layoutPoint) const {
    return origin() + layoutPoint * scale();
}

QPointF ConstellationGeometry::toLayout(QPointF viewPoint) const {
    return (viewPoint - origin()) / scale();
}

// Grows with the square root, so busy nodes do not swamp the rest: 0 messages give 5, 4 give 9.8,
// and from 51 on the cap of 22 holds. Negative counts are taken as 0, since their root would be
// NaN.
double ConstellationGeometry::baseRadius(qint64 messages) {
    const double count = messages > 0 ? static_cast<double>(messages) : 0.0;
    return std::min(std::sqrt(count) * 2.4 + 5, 22.0);
}

double ConstellationGeometry::screenRadius(qint64 messages, double scale) {
    // The radius follows the zoom only between 0.55 and 1.8: 4 messages at scale 3 give 9.8 * 1.8
    // = 17.64, not 29.4.
    return std::max(minScreenRadius, baseRadius(messages) * std::clamp(scale, 0.55, 1.8));
}

std::optional<QString> ConstellationGeometry::hitNode(const QList<Constellation::Node>& nodes,
                                                      const Positions& positions, QPointF viewPoint) const {
    const double s = scale();
    const QPointF from = origin();
    std::optional<QString> best;
    double bestDistance = 0;
    for (const Constellation::Node& node : nodes) {
        const auto at = positions.constFind(node.id);
        // A node the layout has not placed cannot be hit.
        if (at == positions.cend()) {
            continue;
        }
        const QPointF centre = from + *at * s;
        const double distance = std::hypot(viewPoint.x() - centre.x(), viewPoint.y() - centre.y());
        // Measured in view pixels, so the slop around a node feels the same at every zoom. Where
        // several nodes are in reach, the nearest centre wins, whatever their sizes.
        if (distance > std::max(screenRadius(node.messages, s), minScreenRadius) + hitSlop) {
            continue;
        }
        // Strictly nearer only: on a tie the earlier node keeps the hit.
        if (!best || distance < bestDistance) {
            best = node.id;
            bestDistance = distance;
        }
    }
    return best;
}

double ConstellationGeometry::clampZoom(double zoom) {
    return std::clamp(zoom, minZoom, maxZoom);
}

ConstellationGeometry::ZoomPan ConstellationGeometry::zoomedAbout(double requestedZoom,
                                                                  QPointF anchor) const {
    // Must precede the clamp, which would let NaN through into the pan.
    if (!std::isfinite(requestedZoom)) {
        return {m_zoom, m_pan};
    }
    const double zoom = clampZoom(requestedZoom);
    // Already at that zoom, for instance at a limit: the pan is returned untouched, so repeated
    // requests cannot make it drift by rounding.
    if (zoom == m_zoom) {
        return {m_zoom, m_pan};
    }
    const QPointF under = toLayout(anchor);
    const double newScale = zoom * std::max(0.01, fit());
    // Solves toView(under) == anchor for the pan at the new scale. With the 800 x 600 view above,
    // no pan, an anchor at x = 600 and a scale going from 0.8 to 1.6, under is 750 and the pan
    // becomes 600 - 400 + 800 - 1200 = -200.
    const QPointF pan = anchor - QPointF(m_view.width() / 2, m_view.height() / 2) +
                        QPointF(m_layout.width(), m_layout.height()) * newScale / 2 - under * newScale;
    return {zoom, pan};
}

QPointF ConstellationGeometry::cardCentre(QSizeF viewSize, QPointF nodeCentre, double radius) {
    // In a view narrower than two margins both bounds collapse to cardSideMargin, so the left
    // margin wins.
    const double x = std::min(std::max(cardSideMargin, viewSize.width() - cardSideMargin),
                              std::max(cardSideMargin, nodeCentre.x()));
    const double below = nodeCentre.y() + radius + cardOffset;
    // Below the node when there is room, else above it but no higher than cardTopMargin. The
    // card's real height is not consulted, only the fixed allowances.
    const double y = viewSize.height() > below + cardRoomBelow
                         ? below
                         : std::max(cardTopMargin, nodeCentre.y() - radius - cardOffset);
    return {x, y};
}

QString ConstellationGeometry::labelText(const QString& title) {
    if (title.isEmpty()) {
        return QStringLiteral("Sans titre");
    }
    if (leadingCharacters(title, 30).size() == title.size()) {
        return title;
    }
    // 29 characters and the ellipsis make 30, so a cut label is no longer than the longest uncut
    // one.
    return leadingCharacters(title, 29) + u'…';
}

qint64 ConstellationGeometry::labelPriority(qint64 messages, bool related) {
    if (!related) {
        return messages;
    }
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // Compares before adding, because signed overflow is undefined; the sum saturates instead.
    return messages > highest - relatedLabelBonus ? highest : messages + relatedLabelBonus;
}

bool ConstellationGeometry::labelsEveryNode(qsizetype nodeCount, double scale) {
    return nodeCount < labelAllBelow || scale >= labelAllScale;
}

// While hovering, everyNode is ignored and only the focus's relations are labelled, not the focus
// itself.
bool ConstellationGeometry::isLabelCandidate(bool hovering, bool everyNode, bool isFocus, bool related) {
    if (hovering) {
        return related && !isFocus;
    }
    return everyNode || related;
}

// The point is the middle of the text's top edge. Text of 40 x 12 at (100, 50) gives a box from
// (77, 49) to (123, 63), padding included.
QRectF ConstellationGeometry::labelBox(QPointF at, QSizeF textSize) {
    return QRectF(at.x() - textSize.width() / 2, at.y(), textSize.width(), textSize.height())
        .adjusted(-3, -1, 3, 1);
}

QList<ConstellationGeometry::LabelCandidate>
ConstellationGeometry::placeLabels(QList<LabelCandidate> candidates,
                                   const std::function<QSizeF(const LabelCandidate&)>& sizeOf) {
    // Greedy: higher priorities claim their space first, and a dropped label reserves none. The
    // stable sort keeps the caller's order among equals, so the same input always yields the same
    // labels. Boxes that merely touch do not count as overlapping.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LabelCandidate& left, const LabelCandidate& right) {
                         return left.priority > right.priority;
                     });
    QList<LabelCandidate> placed;
    QList<QRectF> taken;
    for (const LabelCandidate& candidate : candidates) {
        const QRectF box = labelBox(candidate.at, sizeOf(candidate));
        const bool overlaps = std::any_of(taken.cbegin(), taken.cend(),
                                          [&](const QRectF& other) { return other.intersects(box); });
        if (!overlaps) {
            taken.append(box);
            placed.append(candidate);
        }
    }
    return placed;
}

} // namespace parlane

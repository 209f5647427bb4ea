#pragma once
// ConstellationGeometry: where the constellation canvas puts things, as plain arithmetic over one
// view (its size, the layout's size, the zoom and the pan): how the layout fits the view, the scale
// and origin that map layout points to view points, a node's radius on screen, which node a point
// hits, a zoom that keeps one point still, where the hover card goes, and which labels are drawn.
// No widget and no painting: the canvas draws what this says, and tests check it without a window.
//
// The layout rectangle, at zoom 1 and no pan, is centred in the view and fits it; the zoom scales
// about the rectangle's centre, which the pan moves (in view pixels, not divided by the scale).
#include "models/Constellation.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class ConstellationGeometry {
public:
    using Positions = QHash<QString, QPointF>;

    static constexpr double minZoom = 0.4;
    static constexpr double maxZoom = 6;
    // Nodes never shrink below this radius on screen, and are hit this far beyond their edge.
    static constexpr double minScreenRadius = 3.5;
    static constexpr double hitSlop = 5;
    // Below this many nodes, or from this scale up, every node is labelled.
    static constexpr qsizetype labelAllBelow = 25;
    static constexpr double labelAllScale = 1.5;
    // Labels of the focused node's family come before any other.
    static constexpr qint64 relatedLabelBonus = 1'000'000;
    // The hover card: its width, the room its shadow takes on either side, and how far its centre keeps
    // from the node and the view's edges (the card keeps within the view, its shadow included).
    static constexpr double cardWidth = 250;
    static constexpr double cardShadowSide = 22;
    static constexpr double cardSideMargin = cardWidth / 2 + cardShadowSide;
    static constexpr double cardOffset = 74;
    static constexpr double cardRoomBelow = 62;
    static constexpr double cardTopMargin = 66;

    ConstellationGeometry(QSizeF viewSize, QSizeF layoutSize, double zoom = 1, QPointF pan = {});

    QSizeF viewSize() const { return m_view; }
    QSizeF layoutSize() const { return m_layout; }
    double zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }

    // How much the layout must shrink or grow to fit the view. A layout extent of 1 or less counts as
    // 1, so the view's own size is used on that axis.
    double fit() const;
    // View pixels per layout unit: the zoom times the fit (never below 0.01).
    double scale() const;
    // Where the layout's (0, 0) is shown.
    QPointF origin() const;
    QPointF toView(QPointF layoutPoint) const;
    QPointF toLayout(QPointF viewPoint) const;

    // The node's size in the layout: 5 without messages (a negative count is none), growing with the
    // square root of the count, 22 from 51 messages on.
    static double baseRadius(qint64 messages);
    // Its size on screen: grows with the scale only between 0.55 and 1.8, never below 3.5.
    static double screenRadius(qint64 messages, double scale);
    double screenRadius(qint64 messages) const { return screenRadius(messages, scale()); }

    // The node under `viewPoint`: the nearest of those whose centre lies within their screen radius
    // plus 5; on equal distance, the earlier node. Nodes without a position are never hit.
    std::optional<QString> hitNode(const QList<Constellation::Node>& nodes, const Positions& positions,
                                   QPointF viewPoint) const;

    // The zoom and pan after asking for `requestedZoom` about `anchor` (a view point): the zoom is
    // held within 0.4 … 6 and the layout point under the anchor stays there. A request that comes to
    // the current zoom changes nothing, pan included.
    struct ZoomPan {
        double zoom = 1;
        QPointF pan;
        bool operator==(const ZoomPan&) const = default;
    };
    ZoomPan zoomedAbout(double requestedZoom, QPointF anchor) const;
    static double clampZoom(double zoom);

    // The centre of the hover card of a node drawn at `nodeCentre` with `radius`: below the node when
    // the view leaves room under it, else above it; always 135 from the sides (or at 135 when the view
    // is narrower than 270) and at least 66 from the top when above.
    static QPointF cardCentre(QSizeF viewSize, QPointF nodeCentre, double radius);

    // ---- labels ----
    // The text of a node's label: its title ("Sans titre" when empty), cut after 29 characters with
    // "…" when it has more than 30.
    static QString labelText(const QString& title);
    // A label's rank: its node's message count, plus a million for the focused node's family. The sum
    // saturates, so a count near the 64-bit limit still ranks first without overflowing.
    static qint64 labelPriority(qint64 messages, bool related);
    // Whether every node is a label candidate when nothing is hovered.
    static bool labelsEveryNode(qsizetype nodeCount, double scale);
    // Whether a node gets a label candidate. While a node is hovered only its neighbours do (its own
    // card names it); otherwise every node when `everyNode`, else the focused node's family.
    static bool isLabelCandidate(bool hovering, bool everyNode, bool isFocus, bool related);

    struct LabelCandidate {
        qsizetype node = 0; // index in the graph's nodes
        QPointF at;         // the top centre of the text
        qint64 priority = 0;
        double opacity = 1;
        bool operator==(const LabelCandidate&) const = default;
    };
    // The candidates that are drawn, in drawing order: by priority, highest first (equal priorities
    // keep their order), each skipped when its box (the text's size `sizeOf` gives, grown by 3 across
    // and 1 up and down) meets the box of a label already placed.
    static QList<LabelCandidate> placeLabels(QList<LabelCandidate> candidates,
                                             const std::function<QSizeF(const LabelCandidate&)>& sizeOf);
    // The box a label of `textSize` anchored at `at` keeps clear.
    static QRectF labelBox(QPointF at, QSizeF textSize);

private:
    QSizeF m_view;
    QSizeF m_layout;
    double m_zoom;
    QPointF m_pan;
};

} // namespace parlane

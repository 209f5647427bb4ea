// ConstellationCanvas: drawing. Every link at rest is kept in an image per view; while a node is
// hovered, the whole rest of the graph (links at a quarter, nodes dimmed) is kept in a second image,
// so a hover draws that image and, on top, only what the focus changes: its links, the nodes they touch
// or pass under and the labels. A partial repaint (the card fading, a hover moving between two nodes)
// draws only what meets the region.
#include "constellation/ConstellationCanvas.h"

#include "constellation/ConstellationLinkStroke.h"
#include "constellation/ConstellationViewModel.h"
#include "design/DesignTokens.h"

#include <QLineF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

// `color` at `opacity` laid over the opaque `base`.
QColor over(const QColor& color, double opacity, const QColor& base) {
    const auto mix = [opacity](double top, double bottom) { return top * opacity + bottom * (1 - opacity); };
    return QColor::fromRgbF(float(mix(color.redF(), base.redF())), float(mix(color.greenF(), base.greenF())),
                            float(mix(color.blueF(), base.blueF())));
}

// The widest ring drawn around a node (the selection's) and its pen.
constexpr double ringReach = 3.5 + 1.5;
// Unrelated nodes while a node is hovered.
constexpr double dimmedAlpha = 0.28;

double distanceToSegment(QPointF point, QPointF from, QPointF to) {
    const QPointF along = to - from;
    const double length = QPointF::dotProduct(along, along);
    const double t =
        length > 0 ? std::clamp(QPointF::dotProduct(point - from, along) / length, 0.0, 1.0) : 0.0;
    return QLineF(point, from + t * along).length();
}

} // namespace

// What every node drawn in one frame shares.
struct ConstellationCanvas::NodeStyle {
    QColor surface;
    QColor neutral;
    QPen selectedPen;
    QPen focusPen;
    qsizetype focus = -1;
    qsizetype selected = -1;
    bool hovering = false;
    const QSet<QString>* neighbours = nullptr;

    NodeStyle(const ConstellationCanvas& canvas, qsizetype focusIndex, bool hover)
        : focus(focusIndex)
        , hovering(hover) {
        const DesignTokens& tokens = DesignTokens::shared();
        surface = tokens.color(ColorRole::surface);
        neutral = tokens.color(ColorRole::text2);
        const QColor accent = tokens.color(ColorRole::accent);
        QColor focusRing = accent;
        focusRing.setAlphaF(0.7f);
        selectedPen = QPen(accent, 2);
        focusPen = QPen(focusRing, 1.5);
        selected = canvas.indexOf(canvas.m_model.selected());
        static const QSet<QString> none;
        neighbours =
            focus >= 0 ? &canvas.m_model.neighboursOf(canvas.m_model.graph()->nodes.at(focus).id) : &none;
    }
    bool related(qsizetype index, const QString& id) const {
        return index == focus || (focus >= 0 && neighbours->contains(id));
    }
};

void ConstellationCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRectF area = QRectF(event->rect()).adjusted(-1, -1, 1, 1);
    const std::optional<Constellation>& graph = m_model.graph();
    if (!graph) {
        painter.fillRect(event->rect(), DesignTokens::shared().color(ColorRole::surface));
        paintCorners(painter);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const ConstellationGeometry view = geometry();
    const qsizetype focus = indexOf(m_model.focus(m_hovered));
    const bool hovering = m_hovered.has_value();
    if (hovering && focus >= 0) {
        // On the rest layer, which holds the card's surface too.
        paintHovered(painter, view, focus, area);
    } else {
        painter.fillRect(event->rect(), DesignTokens::shared().color(ColorRole::surface));
        paintLinks(painter, view, focus, hovering, area);
        QList<ConstellationGeometry::LabelCandidate> labels;
        paintNodes(painter, view, focus, hovering, area, labels);
        paintLabels(painter, std::move(labels));
    }
    paintCorners(painter);
}

void ConstellationCanvas::paintLinks(QPainter& painter, const ConstellationGeometry& view, qsizetype focus,
                                     bool hovering, const QRectF& area) const {
    if (m_links.empty()) {
        return;
    }
    // While a node is hovered the links it does not touch step back to a quarter of their strength.
    painter.setOpacity(hovering ? 0.25 : 1);
    drawLayer(painter, linkLayer(view, painter.device()->devicePixelRatioF()), area);
    painter.setOpacity(1);
    if (focus < 0) {
        return;
    }
    for (const qsizetype link : m_linksOf[size_t(focus)]) {
        strokeLink(painter, view, m_links[size_t(link)], true, hovering, area);
    }
}

void ConstellationCanvas::drawLayer(QPainter& painter, const QImage& layer, const QRectF& area) const {
    const QRectF target = area.intersected(QRectF(rect()));
    const qreal ratio = layer.devicePixelRatio();
    painter.drawImage(target, layer, QRectF(target.topLeft() * ratio, target.size() * ratio));
}

const QImage& ConstellationCanvas::linkLayer(const ConstellationGeometry& view, qreal pixelRatio) const {
    const LinkLayerKey key{size(), pixelRatio, view.zoom(), view.pan()};
    if (m_linkLayerKey == key) {
        return m_linkLayer;
    }
    m_linkLayer = QImage(size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    m_linkLayer.setDevicePixelRatio(pixelRatio);
    m_linkLayer.fill(Qt::transparent);
    QPainter painter(&m_linkLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(rect());
    for (const SceneLink& link : m_links) {
        strokeLink(painter, view, link, false, false, all);
    }
    m_linkLayerKey = key;
    return m_linkLayer;
}

const QImage& ConstellationCanvas::restLayer(const ConstellationGeometry& view, qreal pixelRatio) const {
    const RestLayerKey key{{size(), pixelRatio, view.zoom(), view.pan()}, indexOf(m_model.selected())};
    if (m_restLayerKey == key) {
        return m_restLayer;
    }
    // Opaque, on the card's surface: drawn as a copy of its pixels.
    m_restLayer = QImage(size() * pixelRatio, QImage::Format_RGB32);
    m_restLayer.setDevicePixelRatio(pixelRatio);
    m_restLayer.fill(DesignTokens::shared().color(ColorRole::surface));
    QPainter painter(&m_restLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF all(rect());
    painter.setOpacity(0.25);
    drawLayer(painter, linkLayer(view, pixelRatio), all);
    painter.setOpacity(1);
    // Every node as an unrelated one: no focus, dimmed.
    const NodeStyle style(*this, -1, true);
    for (qsizetype index = 0; index < qsizetype(m_nodes.size()); ++index) {
        paintNode(painter, view, index, style);
    }
    m_restLayerKey = key;
    return m_restLayer;
}

void ConstellationCanvas::dropLinkLayer() {
    m_linkLayerKey.reset();
    m_linkLayer = QImage();
    m_restLayerKey.reset();
    m_restLayer = QImage();
}

bool ConstellationCanvas::linkEnds(const ConstellationGeometry& view, const SceneLink& link, QPointF& from,
                                   QPointF& to) const {
    if (link.source < 0 || link.target < 0) {
        return false;
    }
    const SceneNode& source = m_nodes[size_t(link.source)];
    const SceneNode& target = m_nodes[size_t(link.target)];
    if (!source.placed || !target.placed) {
        return false;
    }
    from = view.toView(source.at);
    to = view.toView(target.at);
    return true;
}

void ConstellationCanvas::strokeLink(QPainter& painter, const ConstellationGeometry& view,
                                     const SceneLink& link, bool touched, bool hovering,
                                     const QRectF& area) const {
    QPointF from;
    QPointF to;
    if (!linkEnds(view, link, from, to)) {
        return;
    }
    // Links wholly beside the view (or the region repainted) are not stroked at all; the margin
    // covers the widest pen.
    const QRectF visible = area.intersected(QRectF(rect())).adjusted(-4, -4, 4, 4);
    if ((from.x() < visible.left() && to.x() < visible.left()) ||
        (from.x() > visible.right() && to.x() > visible.right()) ||
        (from.y() < visible.top() && to.y() < visible.top()) ||
        (from.y() > visible.bottom() && to.y() > visible.bottom())) {
        return;
    }
    const ConstellationLinkStroke stroke =
        ConstellationLinkStroke::forLink(link.kind, link.weight, touched, hovering);
    QPen pen = stroke.pen(DesignTokens::shared().color(touched ? ColorRole::accent : ColorRole::text2));
    // Links run from centre to centre, so their ends lie under the opaque node discs; a dash's
    // round end at these widths is a fraction of a pixel, which a square end of the same reach
    // draws alike. Qt rasterises flat and square ends directly but strokes round ones as curves,
    // dash by dash: with thousands of links that is the whole frame.
    pen.setCapStyle(stroke.dashed ? Qt::SquareCap : Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(from, to);
}

QRectF ConstellationCanvas::nodeBox(const ConstellationGeometry& view, qsizetype index) const {
    const double radius =
        ConstellationGeometry::screenRadius(m_model.graph()->nodes.at(index).messages, view.scale()) +
        ringReach;
    const QPointF centre = view.toView(m_nodes[size_t(index)].at);
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

void ConstellationCanvas::paintNode(QPainter& painter, const ConstellationGeometry& view, qsizetype index,
                                    const NodeStyle& style) const {
    const SceneNode& scene = m_nodes[size_t(index)];
    if (!scene.placed) {
        return;
    }
    const Constellation::Node& node = m_model.graph()->nodes.at(index);
    const QPointF centre = view.toView(scene.at);
    const double radius = ConstellationGeometry::screenRadius(node.messages, view.scale());
    const bool isFocus = index == style.focus;
    const double alpha = style.hovering && !style.related(index, node.id) ? dimmedAlpha : 1;

    // The disc is opaque (the links beneath never show through the tint) with a one-pixel rim of
    // the surface at 0.9 just inside its edge. Both colours are mixed here, so the node costs two
    // plain fills instead of a backdrop, a translucent tint and a stroked circle.
    const QColor body =
        over(scene.tint.value_or(style.neutral), (scene.tinted ? 0.9 : 0.62) * alpha, style.surface);
    painter.setPen(Qt::NoPen);
    painter.setBrush(over(style.surface, 0.9, body));
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(body);
    painter.drawEllipse(centre, radius - 1, radius - 1);
    if (index == style.selected) {
        painter.setPen(style.selectedPen);
        painter.drawEllipse(centre, radius + 3.5, radius + 3.5);
    } else if (isFocus) {
        painter.setPen(style.focusPen);
        painter.drawEllipse(centre, radius + 3, radius + 3);
    }
    if (scene.marked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(style.surface);
        painter.drawEllipse(centre, 1.8, 1.8);
    }
}

void ConstellationCanvas::addLabelCandidate(const ConstellationGeometry& view, qsizetype index,
                                            const NodeStyle& style, bool everyNode,
                                            QList<ConstellationGeometry::LabelCandidate>& labels) const {
    const SceneNode& scene = m_nodes[size_t(index)];
    if (!scene.placed) {
        return;
    }
    const Constellation::Node& node = m_model.graph()->nodes.at(index);
    const bool isFocus = index == style.focus;
    const bool related = style.related(index, node.id);
    if (!ConstellationGeometry::isLabelCandidate(style.hovering, everyNode, isFocus, related)) {
        return;
    }
    const QPointF centre = view.toView(scene.at);
    const double radius = ConstellationGeometry::screenRadius(node.messages, view.scale());
    labels.append({index, QPointF(centre.x(), centre.y() + radius + 4),
                   ConstellationGeometry::labelPriority(node.messages, related),
                   style.hovering && !related ? dimmedAlpha : 1});
}

void ConstellationCanvas::paintNodes(QPainter& painter, const ConstellationGeometry& view, qsizetype focus,
                                     bool hovering, const QRectF& area,
                                     QList<ConstellationGeometry::LabelCandidate>& labels) const {
    const NodeStyle style(*this, focus, hovering);
    const bool everyNode = ConstellationGeometry::labelsEveryNode(qsizetype(m_nodes.size()), view.scale());
    for (qsizetype index = 0; index < qsizetype(m_nodes.size()); ++index) {
        if (m_nodes[size_t(index)].placed && nodeBox(view, index).intersects(area)) {
            paintNode(painter, view, index, style);
        }
        // Every candidate takes part in the placement, drawn or not, so a label lands where a
        // whole frame puts it.
        addLabelCandidate(view, index, style, everyNode, labels);
    }
}

QList<qsizetype> ConstellationCanvas::hoverNodes(const ConstellationGeometry& view, qsizetype focus) const {
    // The focus and its neighbours change their look; a node a focus link passes under must cover
    // that link again; a later node overlapping one drawn again must cover it again, as in a whole frame.
    const NodeStyle style(*this, focus, true);
    const QList<Constellation::Node>& nodes = m_model.graph()->nodes;
    QList<QLineF> focusLinks;
    for (const qsizetype link : m_linksOf[size_t(focus)]) {
        QPointF from;
        QPointF to;
        if (linkEnds(view, m_links[size_t(link)], from, to)) {
            focusLinks.append(QLineF(from, to));
        }
    }
    QList<qsizetype> result;
    for (qsizetype index = 0; index < qsizetype(m_nodes.size()); ++index) {
        if (!m_nodes[size_t(index)].placed) {
            continue;
        }
        bool take = style.related(index, nodes.at(index).id);
        if (!take) {
            const QPointF centre = view.toView(m_nodes[size_t(index)].at);
            const double reach = nodeBox(view, index).width() / 2 + 2;
            take = std::any_of(focusLinks.cbegin(), focusLinks.cend(), [&](const QLineF& line) {
                return distanceToSegment(centre, line.p1(), line.p2()) <= reach;
            });
        }
        if (!take) {
            const QRectF box = nodeBox(view, index);
            take = std::any_of(result.cbegin(), result.cend(),
                               [&](qsizetype earlier) { return nodeBox(view, earlier).intersects(box); });
        }
        if (take) {
            result.append(index);
        }
    }
    return result;
}

void ConstellationCanvas::paintHovered(QPainter& painter, const ConstellationGeometry& view, qsizetype focus,
                                       const QRectF& area) const {
    // Opaque: a copy of its pixels, not a blend.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawLayer(painter, restLayer(view, painter.device()->devicePixelRatioF()), area);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const qsizetype link : m_linksOf[size_t(focus)]) {
        strokeLink(painter, view, m_links[size_t(link)], true, true, area);
    }
    const NodeStyle style(*this, focus, true);
    const bool everyNode = ConstellationGeometry::labelsEveryNode(qsizetype(m_nodes.size()), view.scale());
    QList<ConstellationGeometry::LabelCandidate> labels;
    for (const qsizetype index : hoverNodes(view, focus)) {
        if (nodeBox(view, index).intersects(area)) {
            paintNode(painter, view, index, style);
        }
        addLabelCandidate(view, index, style, everyNode, labels);
    }
    paintLabels(painter, std::move(labels));
}

void ConstellationCanvas::paintLabels(QPainter& painter,
                                      QList<ConstellationGeometry::LabelCandidate> labels) const {
    if (labels.isEmpty()) {
        return;
    }
    const QList<ConstellationGeometry::LabelCandidate> placed = ConstellationGeometry::placeLabels(
        std::move(labels),
        [this](const ConstellationGeometry::LabelCandidate& label) { return labelOf(label.node).size(); });
    painter.setFont(labelFont());
    painter.setPen(DesignTokens::shared().color(ColorRole::text2));
    for (const ConstellationGeometry::LabelCandidate& label : placed) {
        const QStaticText& text = labelOf(label.node);
        painter.setOpacity(label.opacity);
        painter.drawStaticText(QPointF(label.at.x() - text.size().width() / 2, label.at.y()), text);
    }
    painter.setOpacity(1);
}

// Beyond the rounded top corners the panel's own background shows: the graph is cut there the way
// the panel's outline is.
void ConstellationCanvas::paintCorners(QPainter& painter) const {
    const qreal radius = m_topCornerRadius;
    if (radius <= 0) {
        return;
    }
    QPainterPath corners;
    corners.addRect(QRectF(0, 0, radius, radius));
    corners.addRect(QRectF(width() - radius, 0, radius, radius));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, width(), 3 * radius), radius, radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(corners.subtracted(rounded), DesignTokens::shared().color(ColorRole::bg));
}

} // namespace parlane

#include "constellation/ConstellationCanvas.h"

#include "constellation/ConstellationCard.h"
#include "constellation/ConstellationLinkStroke.h"
#include "constellation/ConstellationViewModel.h"
#include "design/DesignTokens.h"
#include "design/FloatSurface.h"
#include "design/IconButton.h"
#include "design/Motion.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace parlane {

namespace {

constexpr int kToolbarInset = 8;

const QFont& labelFont() {
    static const QFont font = DesignTokens::uiFont(10.5, QFont::Medium);
    return font;
}

// `color` at `opacity` laid over the opaque `base`.
QColor over(const QColor& color, double opacity, const QColor& base) {
    const auto mix = [opacity](double top, double bottom) { return top * opacity + bottom * (1 - opacity); };
    return QColor::fromRgbF(float(mix(color.redF(), base.redF())), float(mix(color.greenF(), base.greenF())),
                            float(mix(color.blueF(), base.blueF())));
}

bool isPlainKey(const QKeyEvent& event) {
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ConstellationCanvas::ConstellationCanvas(ConstellationViewModel& model, ModelBadge::IdentityLookup lookup,
                                         QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("constellation-canvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_card = new ConstellationCard(std::move(lookup), this);
    m_cardFade = new QGraphicsOpacityEffect(m_card);
    m_card->setGraphicsEffect(m_cardFade);
    m_card->hide();
    m_toolbar = static_cast<FloatSurface*>(buildToolbar());

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_animation->state() != QAbstractAnimation::Running) {
            return;
        }
        // The last step lands exactly on the goal, which the interpolation may miss by a rounding.
        const double progress = value.toDouble();
        setZoom(progress >= 1 ? m_zoomGoal : m_zoomFrom + (m_zoomGoal - m_zoomFrom) * progress);
        setPan(progress >= 1 ? m_panGoal : m_panFrom + (m_panGoal - m_panFrom) * progress);
    });

    connect(&model, &ConstellationViewModel::graphChanged, this, &ConstellationCanvas::graphReplaced);
    connect(&model, &ConstellationViewModel::positionsChanged, this, [this] {
        rebuildScene();
        refreshCard(false);
        update();
    });
    connect(&model, &ConstellationViewModel::layoutSizeChanged, this, [this] {
        placeCard();
        update();
    });
    connect(&model, &ConstellationViewModel::selectedChanged, this, qOverload<>(&QWidget::update));
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] {
        dropLinkLayer();
        update();
    });
    graphReplaced();
}

ConstellationCanvas::~ConstellationCanvas() = default;

QString ConstellationCanvas::accessibleSummary(qsizetype nodes, qsizetype links) {
    return QStringLiteral("Graphe de ") + QString::number(nodes) + QStringLiteral(" conversations et ") +
           QString::number(links) +
           QStringLiteral(" liens. La liste à droite donne les mêmes conversations.");
}

QSize ConstellationCanvas::minimumSizeHint() const {
    return {2 * int(ConstellationGeometry::cardSideMargin), minimumCanvasHeight};
}

QSize ConstellationCanvas::sizeHint() const {
    return {600, 420};
}

void ConstellationCanvas::setTopCornerRadius(qreal radius) {
    m_topCornerRadius = radius;
    update();
}

// ---- the view ----

ConstellationGeometry ConstellationCanvas::geometry() const {
    return ConstellationGeometry(QSizeF(size()), m_model.layoutSize(), m_zoom, m_pan);
}

void ConstellationCanvas::setZoom(double zoom) {
    const double clamped = ConstellationGeometry::clampZoom(zoom);
    if (clamped == m_zoom) {
        return;
    }
    m_zoom = clamped;
    placeCard();
    update();
}

void ConstellationCanvas::setPan(QPointF pan) {
    if (pan == m_pan) {
        return;
    }
    m_pan = pan;
    placeCard();
    update();
}

void ConstellationCanvas::applyView(double zoom, QPointF pan) {
    stopAnimation();
    setZoom(zoom);
    setPan(pan);
    m_zoomGoal = m_zoom;
    m_panGoal = m_pan;
}

void ConstellationCanvas::stopAnimation() {
    m_animation->stop();
    m_zoomGoal = m_zoom;
    m_panGoal = m_pan;
}

void ConstellationCanvas::animateTo(double zoom, QPointF pan) {
    if (zoom == m_zoomGoal && pan == m_panGoal) {
        return;
    }
    m_animation->stop();
    m_zoomFrom = m_zoom;
    m_panFrom = m_pan;
    m_zoomGoal = zoom;
    m_panGoal = pan;
    const Animation animation = Motion::resolve(springSmooth);
    m_animation->setDuration(animation.durationMs());
    m_animation->setEasingCurve(animation.easingCurve());
    m_animation->start();
}

// A second click while the first still animates goes on from where the first is heading.
void ConstellationCanvas::zoomOut() {
    animateTo(std::max(ConstellationGeometry::minZoom, m_zoomGoal / zoomStep), m_panGoal);
}

void ConstellationCanvas::zoomIn() {
    animateTo(std::min(ConstellationGeometry::maxZoom, m_zoomGoal * zoomStep), m_panGoal);
}

void ConstellationCanvas::fitToView() {
    animateTo(1, QPointF());
}

void ConstellationCanvas::zoomAbout(double requested, QPointF anchor) {
    stopAnimation();
    const ConstellationGeometry::ZoomPan next = geometry().zoomedAbout(requested, anchor);
    applyView(next.zoom, next.pan);
}

// ---- the graph ----

void ConstellationCanvas::graphReplaced() {
    rebuildScene();
    applyView(1, QPointF());
    const std::optional<Constellation>& graph = m_model.graph();
    setAccessibleName(accessibleSummary(graph ? graph->nodes.size() : 0, graph ? graph->links.size() : 0));
    refreshCard(true);
    update();
}

void ConstellationCanvas::rebuildScene() {
    dropLinkLayer();
    m_nodes.clear();
    m_links.clear();
    m_linksOf.clear();
    m_indexById.clear();
    const std::optional<Constellation>& graph = m_model.graph();
    if (!graph) {
        return;
    }
    const ConstellationViewModel::Positions& positions = m_model.positions();
    m_nodes.reserve(size_t(graph->nodes.size()));
    for (qsizetype index = 0; index < graph->nodes.size(); ++index) {
        const Constellation::Node& node = graph->nodes.at(index);
        SceneNode scene;
        const auto at = positions.constFind(node.id);
        scene.placed = at != positions.cend();
        scene.at = scene.placed ? *at : QPointF();
        scene.tint = colorFromHex(node.projectColor);
        scene.tinted = node.projectColor.has_value();
        scene.marked = node.pinned || node.favorite;
        m_nodes.push_back(std::move(scene));
        if (!m_indexById.contains(node.id)) {
            m_indexById.insert(node.id, index);
        }
    }
    m_links.reserve(size_t(graph->links.size()));
    m_linksOf.assign(m_nodes.size(), {});
    for (const Constellation::Link& link : graph->links) {
        const SceneLink scene{m_indexById.value(link.source, -1), m_indexById.value(link.target, -1),
                              link.kind, link.weight};
        const auto index = qsizetype(m_links.size());
        if (scene.source >= 0) {
            m_linksOf[size_t(scene.source)].push_back(index);
        }
        if (scene.target >= 0 && scene.target != scene.source) {
            m_linksOf[size_t(scene.target)].push_back(index);
        }
        m_links.push_back(scene);
    }
}

qsizetype ConstellationCanvas::indexOf(const std::optional<QString>& id) const {
    return id ? m_indexById.value(*id, -1) : -1;
}

std::optional<QString> ConstellationCanvas::hitAt(QPointF viewPoint) const {
    const std::optional<Constellation>& graph = m_model.graph();
    if (!graph) {
        return std::nullopt;
    }
    return geometry().hitNode(graph->nodes, m_model.positions(), viewPoint);
}

const QStaticText& ConstellationCanvas::labelOf(qsizetype index) const {
    const SceneNode& node = m_nodes.at(size_t(index));
    if (!node.label) {
        QStaticText text(ConstellationGeometry::labelText(m_model.graph()->nodes.at(index).title));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), labelFont());
        node.label = std::move(text);
    }
    return *node.label;
}

// ---- drawing ----

void ConstellationCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const std::optional<Constellation>& graph = m_model.graph();
    if (graph) {
        painter.setRenderHint(QPainter::Antialiasing);
        const ConstellationGeometry view = geometry();
        const qsizetype focus = indexOf(m_model.focus(m_hovered));
        const bool hovering = m_hovered.has_value();
        paintLinks(painter, view, focus, hovering);
        QList<ConstellationGeometry::LabelCandidate> labels;
        paintNodes(painter, view, focus, hovering, labels);
        paintLabels(painter, std::move(labels));
    }
    paintCorners(painter);
}

void ConstellationCanvas::paintLinks(QPainter& painter, const ConstellationGeometry& view, qsizetype focus,
                                     bool hovering) const {
    if (m_links.empty()) {
        return;
    }
    // While a node is hovered the links it does not touch step back to a quarter of their strength.
    painter.setOpacity(hovering ? 0.25 : 1);
    painter.drawImage(QPointF(0, 0), linkLayer(view, painter.device()->devicePixelRatioF()));
    painter.setOpacity(1);
    if (focus < 0) {
        return;
    }
    for (const qsizetype link : m_linksOf[size_t(focus)]) {
        strokeLink(painter, view, m_links[size_t(link)], true, hovering);
    }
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
    for (const SceneLink& link : m_links) {
        strokeLink(painter, view, link, false, false);
    }
    m_linkLayerKey = key;
    return m_linkLayer;
}

void ConstellationCanvas::dropLinkLayer() {
    m_linkLayerKey.reset();
    m_linkLayer = QImage();
}

void ConstellationCanvas::strokeLink(QPainter& painter, const ConstellationGeometry& view,
                                     const SceneLink& link, bool touched, bool hovering) const {
    if (link.source < 0 || link.target < 0) {
        return;
    }
    const SceneNode& source = m_nodes[size_t(link.source)];
    const SceneNode& target = m_nodes[size_t(link.target)];
    if (!source.placed || !target.placed) {
        return;
    }
    const QPointF from = view.toView(source.at);
    const QPointF to = view.toView(target.at);
    // Links wholly beside the view are not stroked at all; the margin covers the widest pen.
    const QRectF visible = QRectF(rect()).adjusted(-4, -4, 4, 4);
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

void ConstellationCanvas::paintNodes(QPainter& painter, const ConstellationGeometry& view, qsizetype focus,
                                     bool hovering,
                                     QList<ConstellationGeometry::LabelCandidate>& labels) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const QColor surface = tokens.color(ColorRole::surface);
    const QColor neutral = tokens.color(ColorRole::text2);
    const QColor accent = tokens.color(ColorRole::accent);
    QColor focusRing = accent;
    focusRing.setAlphaF(0.7f);
    const QPen selectedPen(accent, 2);
    const QPen focusPen(focusRing, 1.5);

    const QList<Constellation::Node>& nodes = m_model.graph()->nodes;
    const QSet<QString>& neighbours = focus >= 0 ? m_model.neighboursOf(nodes.at(focus).id) : QSet<QString>();
    const qsizetype selected = indexOf(m_model.selected());
    const double scale = view.scale();
    const QPointF origin = view.origin();
    const bool everyNode = ConstellationGeometry::labelsEveryNode(nodes.size(), scale);

    for (qsizetype index = 0; index < nodes.size(); ++index) {
        const SceneNode& scene = m_nodes[size_t(index)];
        if (!scene.placed) {
            continue;
        }
        const Constellation::Node& node = nodes.at(index);
        const QPointF centre = origin + scene.at * scale;
        const double radius = ConstellationGeometry::screenRadius(node.messages, scale);
        const bool isFocus = index == focus;
        const bool related = isFocus || (focus >= 0 && neighbours.contains(node.id));
        const double alpha = hovering && !related ? 0.28 : 1;

        // The disc is opaque (the links beneath never show through the tint) with a one-pixel rim of
        // the surface at 0.9 just inside its edge. Both colours are mixed here, so the node costs two
        // plain fills instead of a backdrop, a translucent tint and a stroked circle.
        const QColor body = over(scene.tint.value_or(neutral), (scene.tinted ? 0.9 : 0.62) * alpha, surface);
        painter.setPen(Qt::NoPen);
        painter.setBrush(over(surface, 0.9, body));
        painter.drawEllipse(centre, radius, radius);
        painter.setBrush(body);
        painter.drawEllipse(centre, radius - 1, radius - 1);
        if (index == selected) {
            painter.setPen(selectedPen);
            painter.drawEllipse(centre, radius + 3.5, radius + 3.5);
        } else if (isFocus) {
            painter.setPen(focusPen);
            painter.drawEllipse(centre, radius + 3, radius + 3);
        }
        if (scene.marked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(surface);
            painter.drawEllipse(centre, 1.8, 1.8);
        }
        if (ConstellationGeometry::isLabelCandidate(hovering, everyNode, isFocus, related)) {
            labels.append({index, QPointF(centre.x(), centre.y() + radius + 4),
                           ConstellationGeometry::labelPriority(node.messages, related), alpha});
        }
    }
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

// ---- the card and the toolbar ----

ConstellationCard* ConstellationCanvas::card() const {
    return m_cardWanted ? m_card : nullptr;
}

void ConstellationCanvas::refreshCard(bool nodeChanged) {
    const Constellation::Node* node = m_model.node(m_hovered);
    const qsizetype index = indexOf(m_hovered);
    m_cardWanted = node != nullptr && index >= 0 && m_nodes[size_t(index)].placed;
    if (!m_cardWanted) {
        fadeCard(false);
        return;
    }
    if (nodeChanged || m_card->nodeId() != node->id) {
        m_card->setNode(*node, m_model.neighboursOf(m_hovered).size());
    }
    placeCard();
    fadeCard(true);
}

void ConstellationCanvas::placeCard() {
    const qsizetype index = indexOf(m_hovered);
    if (!m_cardWanted || index < 0 || !m_nodes[size_t(index)].placed) {
        return;
    }
    const ConstellationGeometry view = geometry();
    const QPointF centre = view.toView(m_nodes[size_t(index)].at);
    const double radius = view.screenRadius(m_model.graph()->nodes.at(index).messages);
    const QPointF cardCentre = ConstellationGeometry::cardCentre(QSizeF(size()), centre, radius);
    m_card->move((cardCentre - m_card->shapeRect().center()).toPoint());
}

void ConstellationCanvas::fadeCard(bool in) {
    if (in) {
        if (m_card->isHidden()) {
            m_cardFade->setOpacity(0);
            m_card->show();
            m_toolbar->raise();
        }
        Motion::animate(m_cardFade, "opacity", 1.0, fadeQuick);
        return;
    }
    if (m_card->isHidden()) {
        return;
    }
    QVariantAnimation* fading = Motion::animate(m_cardFade, "opacity", 0.0, fadeQuick);
    if (fading == nullptr) {
        m_card->hide();
        return;
    }
    connect(fading, &QAbstractAnimation::finished, m_card, [this] {
        if (!m_cardWanted) {
            m_card->hide();
        }
    });
}

QWidget* ConstellationCanvas::buildToolbar() {
    auto* toolbar = new FloatSurface({10, ColorRole::border, 1, false}, this);
    toolbar->setObjectName(QStringLiteral("constellation-zoom"));
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    const auto add = [&](const QString& symbol, const QString& label, const QString& name,
                         void (ConstellationCanvas::*action)()) {
        auto* button = new IconButton(
            symbol, label, IconButton::Role::none, [this, action] { (this->*action)(); }, toolbar);
        button->setObjectName(name);
        row->addWidget(button);
    };
    add(QStringLiteral("minus.magnifyingglass"), QStringLiteral("Dézoomer"),
        QStringLiteral("constellation-zoom-out"), &ConstellationCanvas::zoomOut);
    add(QStringLiteral("plus.magnifyingglass"), QStringLiteral("Zoomer"),
        QStringLiteral("constellation-zoom-in"), &ConstellationCanvas::zoomIn);
    add(QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("Ajuster à la fenêtre"),
        QStringLiteral("constellation-fit"), &ConstellationCanvas::fitToView);
    toolbar->adjustSize();
    // Over the toolbar the pointer is no longer over the graph.
    toolbar->installEventFilter(this);
    return toolbar;
}

void ConstellationCanvas::placeToolbar() {
    m_toolbar->move(width() - m_toolbar->width() - kToolbarInset, kToolbarInset);
}

void ConstellationCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToolbar();
    placeCard();
}

bool ConstellationCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_toolbar && event->type() == QEvent::Enter) {
        setPointer(std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- input ----

void ConstellationCanvas::setPointer(std::optional<QPointF> pointer) {
    m_pointer = pointer;
    const std::optional<QString> hovered = pointer ? hitAt(*pointer) : std::nullopt;
    if (hovered != m_hovered) {
        m_hovered = hovered;
        refreshCard(true);
        update();
    }
    updateCursor();
}

void ConstellationCanvas::updateCursor() {
    if (m_dragging) {
        setCursor(Qt::ClosedHandCursor);
    } else if (m_hovered) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void ConstellationCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressAt = event->position();
    m_dragging = false;
    m_releaseEndsDoubleClick = false;
    event->accept();
}

void ConstellationCanvas::mouseMoveEvent(QMouseEvent* event) {
    setPointer(event->position());
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPointF moved = event->position() - *m_pressAt;
    if (!m_dragging && std::hypot(moved.x(), moved.y()) >= dragThreshold) {
        m_dragging = true;
        stopAnimation();
        m_panAtGestureStart = m_pan;
        updateCursor();
    }
    if (m_dragging) {
        applyView(m_zoom, *m_panAtGestureStart + moved);
    }
}

void ConstellationCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool click = m_pressAt && !m_dragging && !m_releaseEndsDoubleClick;
    m_pressAt.reset();
    m_dragging = false;
    m_panAtGestureStart.reset();
    m_releaseEndsDoubleClick = false;
    if (click) {
        m_model.setSelected(hitAt(event->position()));
    }
    updateCursor();
}

void ConstellationCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The second press: its release is not one more click.
    m_pressAt = event->position();
    m_dragging = false;
    m_releaseEndsDoubleClick = true;
    if (const std::optional<QString> hit = hitAt(event->position())) {
        m_model.setSelected(hit);
        m_model.requestOpen(*hit);
    }
}

void ConstellationCanvas::wheelEvent(QWheelEvent* event) {
    // Trackpads give pixels, wheels give eighths of a degree (120 a notch): a notch zooms by 1/12.
    const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y() / 240.0
                                                       : event->angleDelta().y() / 120.0 / 12.0;
    zoomAbout((1 + delta) * m_zoom, event->position());
    event->accept();
}

void ConstellationCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setPointer(std::nullopt);
}

void ConstellationCanvas::keyPressEvent(QKeyEvent* event) {
    if (!isPlainKey(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        m_model.moveSelection(-1, 0);
        break;
    case Qt::Key_Right:
        m_model.moveSelection(1, 0);
        break;
    case Qt::Key_Up:
        m_model.moveSelection(0, -1);
        break;
    case Qt::Key_Down:
        m_model.moveSelection(0, 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_model.selected()) {
            event->ignore(); // nothing to open: the key goes on to the window
            return;
        }
        m_model.requestOpen(*m_model.selected());
        break;
    case Qt::Key_Escape:
        m_model.setSelected(std::nullopt);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool ConstellationCanvas::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The canvas's keys are the canvas's while it has the focus, whatever the window binds.
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        const bool ours = code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Up ||
                          code == Qt::Key_Down || code == Qt::Key_Escape ||
                          ((code == Qt::Key_Return || code == Qt::Key_Enter) && m_model.selected());
        if (ours && isPlainKey(*key)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::NativeGesture: {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_zoomAtGestureStart.reset();
            return true;
        case Qt::ZoomNativeGesture:
            // Every step of one pinch is relative to the zoom and the place where it began.
            if (!m_zoomAtGestureStart) {
                m_zoomAtGestureStart = m_zoom;
                m_magnification = 1;
                m_pinchAnchor = gesture->position();
            }
            m_magnification *= 1 + gesture->value();
            zoomAbout(m_magnification * *m_zoomAtGestureStart, m_pinchAnchor);
            return true;
        case Qt::EndNativeGesture:
            m_zoomAtGestureStart.reset();
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace parlane

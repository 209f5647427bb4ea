/*
 * Keeps the view of the graph (zoom, pan, hovered node) and turns mouse, wheel, pinch and key
 * events into changes of that view or into requests to the model. Model signals rebuild an
 * index-based copy of the graph, the scene, from which hovering finds and places the card. Zoom
 * and pan are reached in two ways: applyView() sets them at once, while animateTo() heads for a
 * goal. The goals must equal the current view whenever nothing is animating, because the zoom
 * buttons count from them. Selection stays in the model, which the canvas changes and then
 * repaints from.
 */
#include "constellation/ConstellationCanvas.h"

#include "constellation/ConstellationCard.h"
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
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace parlane {

namespace {

constexpr int kToolbarInset = 8;

// The card's place is worked out for the card as it is drawn: its surface and its shadow.
static_assert(ConstellationGeometry::cardWidth == ConstellationCard::surfaceWidth);
static_assert(ConstellationGeometry::cardShadowSide == FloatSurface::shadowBlur);

// The keypad flag is ignored because arrow keys can carry it, on macOS for instance, as does the
// keypad's Enter.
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
    // Without tracking, Qt sends move events only while a button is held, and hovering would find
    // no node.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    // The canvas paints every pixel it covers (the card's surface, then the graph, and the page's
    // background beyond its rounded top corners), so the card under it is not painted again at each
    // hover.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_card = new ConstellationCard(std::move(lookup), this);
    m_cardFade = new QGraphicsOpacityEffect(m_card);
    m_card->setGraphicsEffect(m_cardFade);
    m_card->hide();
    m_toolbar = static_cast<FloatSurface*>(buildToolbar());

    // Runs from 0 to 1 as plain progress. The start and the goal are kept in members, so one
    // animation serves any move of zoom and pan.
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Qt can also emit a value while the animation is stopped, for instance when animateTo()
        // sets another easing curve. Using it would make the view jump.
        if (m_animation->state() != QAbstractAnimation::Running) {
            return;
        }
        // The last step lands exactly on the goal, which the interpolation may miss by a rounding.
        const double progress = value.toDouble();
        // Calls the setters directly: applyView() would stop the animation that is running this
        // step.
        setZoom(progress >= 1 ? m_zoomGoal : m_zoomFrom + (m_zoomGoal - m_zoomFrom) * progress);
        setPan(progress >= 1 ? m_panGoal : m_panFrom + (m_panGoal - m_panFrom) * progress);
    });

    connect(&model, &ConstellationViewModel::graphChanged, this, &ConstellationCanvas::graphReplaced);
    // New positions keep the zoom and the pan, unlike a new graph, and fill the card again only if
    // it shows another node.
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
    // Takes in a graph the model may already hold, since the signal tells only of later ones.
    graphReplaced();
}

ConstellationCanvas::~ConstellationCanvas() = default;

const QFont& ConstellationCanvas::labelFont() {
    static const QFont font = DesignTokens::uiFont(10.5, QFont::Medium);
    return font;
}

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
    // Built again at each call, so a resize, another layout size or a new zoom counts at once and
    // nothing has to be kept up to date.
    return ConstellationGeometry(QSizeF(size()), m_model.layoutSize(), m_zoom, m_pan);
}

// Limits the zoom and moves the card with it, but leaves the goals alone; applyView() and
// animateTo() look after those.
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
    // Read back from the members rather than from the arguments, because setZoom() may have
    // limited the zoom.
    m_zoomGoal = m_zoom;
    m_panGoal = m_pan;
}

void ConstellationCanvas::stopAnimation() {
    m_animation->stop();
    // The goals fall back to where the view stopped; otherwise the next click on a zoom button
    // would count from a place never reached.
    m_zoomGoal = m_zoom;
    m_panGoal = m_pan;
}

void ConstellationCanvas::animateTo(double zoom, QPointF pan) {
    // Compared with the goals, not with the current view, so a further click at the zoom limit
    // does not restart a move already heading there.
    if (zoom == m_zoomGoal && pan == m_panGoal) {
        return;
    }
    m_animation->stop();
    // Starts from the view as it is now, perhaps halfway through an earlier move, so that a change
    // of goal causes no jump.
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

// Zooming about a point changes the pan as well, so the geometry works out the pair from the
// current view and both are applied together, without animation.
void ConstellationCanvas::zoomAbout(double requested, QPointF anchor) {
    stopAnimation();
    const ConstellationGeometry::ZoomPan next = geometry().zoomedAbout(requested, anchor);
    applyView(next.zoom, next.pan);
}

// ---- the graph ----

void ConstellationCanvas::graphReplaced() {
    // Comes first because the card is looked up through the scene's indices. m_hovered may still
    // hold an id of the old graph; refreshCard() then finds no node for it and fades the card out.
    rebuildScene();
    applyView(1, QPointF());
    const std::optional<Constellation>& graph = m_model.graph();
    setAccessibleName(accessibleSummary(graph ? graph->nodes.size() : 0, graph ? graph->links.size() : 0));
    refreshCard(true);
    update();
}

// Copies the graph into vectors addressed by index. An index in m_nodes or m_links is the same as
// in the graph's own lists, which labelOf() and placeCard() rely on, so no entry may be skipped
// here. Without a graph everything stays empty.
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
        // A node without a position yet is kept but marked as not placed, and gets no card.
        scene.placed = at != positions.cend();
        scene.at = scene.placed ? *at : QPointF();
        scene.tint = colorFromHex(node.projectColor);
        scene.tinted = node.projectColor.has_value();
        scene.marked = node.pinned || node.favorite;
        m_nodes.push_back(std::move(scene));
        // When an id occurs twice, the first node keeps it and links lead to that one.
        if (!m_indexById.contains(node.id)) {
            m_indexById.insert(node.id, index);
        }
    }
    m_links.reserve(size_t(graph->links.size()));
    m_linksOf.assign(m_nodes.size(), {});
    for (const Constellation::Link& link : graph->links) {
        // An end whose id is unknown becomes -1. The link is still stored, but listed only under
        // the end that exists.
        const SceneLink scene{m_indexById.value(link.source, -1), m_indexById.value(link.target, -1),
                              link.kind, link.weight};
        const auto index = qsizetype(m_links.size());
        if (scene.source >= 0) {
            m_linksOf[size_t(scene.source)].push_back(index);
        }
        // A link from a node to itself is listed once. With link 0 from A to B and link 1 from A
        // to A, A's list is 0, 1 and B's is 0.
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

// Makes the label on first use and keeps it in the scene node until the next rebuildScene(). The
// graph must be present and the index valid.
const QStaticText& ConstellationCanvas::labelOf(qsizetype index) const {
    const SceneNode& node = m_nodes.at(size_t(index));
    if (!node.label) {
        QStaticText text(ConstellationGeometry::labelText(m_model.graph()->nodes.at(index).title));
        // Titles are shown literally; without this, one that looks like markup could be drawn as
        // rich text.
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), labelFont());
        node.label = std::move(text);
    }
    return *node.label;
}

// ---- the card and the toolbar ----

ConstellationCard* ConstellationCanvas::card() const {
    // Null as soon as the card is no longer wanted, even while it is still fading out.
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
    // A move of the same node skips this and only places the card again, so the neighbours are not
    // counted at each change of positions.
    if (nodeChanged || m_card->nodeId() != node->id) {
        m_card->setNode(*node, m_model.neighboursOf(m_hovered).size());
    }
    // Placed before it fades in, so that it does not appear at the previous node first.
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
    // The computed point is for the middle of the drawn shape, whereas move() takes the widget's
    // top left corner. For a point at (300, 200) and a shape centred at (120, 60) inside the
    // widget, the card goes to (180, 140).
    m_card->move((cardCentre - m_card->shapeRect().center()).toPoint());
}

void ConstellationCanvas::fadeCard(bool in) {
    if (in) {
        if (m_card->isHidden()) {
            // Starts from transparent only if the card was hidden. One caught while fading out
            // goes on from the opacity it has.
            m_cardFade->setOpacity(0);
            m_card->show();
            // Keeps the zoom buttons above the card where the two overlap.
            m_toolbar->raise();
        }
        Motion::animate(m_cardFade, "opacity", 1.0, fadeQuick);
        return;
    }
    if (m_card->isHidden()) {
        return;
    }
    QVariantAnimation* fading = Motion::animate(m_cardFade, "opacity", 0.0, fadeQuick);
    // No animation was started, so there will be no finished signal to hide the card later.
    if (fading == nullptr) {
        m_card->hide();
        return;
    }
    connect(fading, &QAbstractAnimation::finished, m_card, [this] {
        // The pointer may have reached another node during the fade; the card is then wanted again
        // and must stay.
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
    // No layout of the canvas manages the toolbar, so it has to take its size here; placeToolbar()
    // needs its width.
    toolbar->adjustSize();
    // Over the toolbar the pointer is no longer over the graph.
    toolbar->installEventFilter(this);
    return toolbar;
}

void ConstellationCanvas::placeToolbar() {
    // Against the top right corner: a toolbar 90 wide on a canvas of 600 stands at x = 600 - 90 -
    // 8 = 502.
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
    // Moves within one node, or across empty space, change nothing but the cursor check below.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        refreshCard(true);
        // The whole canvas: a repaint of the two nodes' surroundings alone left stale pixels.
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
    // Nothing is selected yet: whether this press is a click or the start of a drag is known only
    // at a later move or at the release.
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
    // Once the threshold is passed the press stays a drag, even if the pointer comes back to where
    // it began.
    if (!m_dragging && std::hypot(moved.x(), moved.y()) >= dragThreshold) {
        m_dragging = true;
        stopAnimation();
        m_panAtGestureStart = m_pan;
        updateCursor();
    }
    if (m_dragging) {
        // Adds the whole distance from the press to the pan at the start, so that small errors do
        // not pile up over many moves. From a pan of (10, 0), a press at (100, 100) and a pointer
        // at (130, 90) give (40, -10).
        applyView(m_zoom, *m_panAtGestureStart + moved);
    }
}

void ConstellationCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Worked out before the lines below clear the state it depends on.
    const bool click = m_pressAt && !m_dragging && !m_releaseEndsDoubleClick;
    m_pressAt.reset();
    m_dragging = false;
    m_panAtGestureStart.reset();
    m_releaseEndsDoubleClick = false;
    if (click) {
        // A click on empty space hits no node and so clears the selection.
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
    // Between nodes a double click opens nothing.
    if (const std::optional<QString> hit = hitAt(event->position())) {
        m_model.setSelected(hit);
        m_model.requestOpen(*hit);
    }
}

void ConstellationCanvas::wheelEvent(QWheelEvent* event) {
    // Trackpads give pixels, wheels give eighths of a degree (120 a notch): a notch zooms by 1/12.
    const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y() / 240.0
                                                       : event->angleDelta().y() / 120.0 / 12.0;
    // The step is a share of the current zoom: 24 pixels give 24 / 240 = 0.1, so a zoom of 2
    // becomes 2.2. A purely horizontal scroll has a step of 0 and leaves the zoom as it is.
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
        // Minus one is upwards, as y grows downwards on screen.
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
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut. Return and Enter are claimed only with a selection, in line with
        // keyPressEvent(), which otherwise lets them pass.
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
            // Each event carries only its own change, so the factors are multiplied: two steps of
            // 0.1 give 1.1 × 1.1 = 1.21, and a pinch begun at a zoom of 1.5 asks for 1.815. The
            // product itself is not limited, so after going past a zoom limit the fingers must
            // first undo the excess.
            m_magnification *= 1 + gesture->value();
            zoomAbout(m_magnification * *m_zoomAtGestureStart, m_pinchAnchor);
            return true;
        case Qt::EndNativeGesture:
            // The next pinch then takes its own starting zoom and anchor.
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

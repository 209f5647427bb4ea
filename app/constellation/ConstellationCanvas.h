#pragma once
// ConstellationCanvas: the constellation drawn in one widget: every link and node of the view
// model's graph at its layout position, scaled to fit, with the labels that find room. The pointer
// lights a node and its neighbours and brings up the node's card; a click selects (a click on empty
// space clears), a double click opens; a drag pans; the wheel, a pinch and the three zoom buttons
// zoom (between 0.4 and 6 times the fitted size); the arrow keys move the selection, Return opens
// it and Escape clears it. A new graph starts fitted again.
//
// The canvas keeps only its view (zoom, pan, hovered node, the gesture in progress); the graph, the
// positions, the selection and the neighbours are the view model's, and the canvas writes only the
// selection. All geometry comes from ConstellationGeometry, so what is drawn, hit and placed agree.
#include "constellation/ConstellationGeometry.h"
#include "design/ModelBadge.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QStaticText>
#include <QWidget>

#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace parlane {

class ConstellationCard;
class ConstellationViewModel;
class FloatSurface;
class IconButton;

class ConstellationCanvas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double zoom READ zoom WRITE setZoom)
    Q_PROPERTY(QPointF pan READ pan WRITE setPan)

public:
    static constexpr int minimumCanvasHeight = 320;
    // A press that moves this far becomes a drag; less is a click.
    static constexpr qreal dragThreshold = 3;
    // Each zoom button multiplies or divides the zoom by this.
    static constexpr double zoomStep = 1.3;

    // `model` must outlive the canvas; `lookup` names the hover card's models.
    explicit ConstellationCanvas(ConstellationViewModel& model, ModelBadge::IdentityLookup lookup = {},
                                 QWidget* parent = nullptr);
    ~ConstellationCanvas() override;

    // ---- the view ----
    double zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    // Set at once, without animation (the zoom held within its bounds).
    void setZoom(double zoom);
    void setPan(QPointF pan);
    // The view as it stands: for the drawing, the hit test and tests.
    ConstellationGeometry geometry() const;
    const std::optional<QString>& hovered() const { return m_hovered; }

    // ---- the toolbar's actions, animated ----
    void zoomOut();
    void zoomIn();
    void fitToView();
    // Zooms to `requested` (clamped) keeping the graph point under `anchor` in place: the wheel and
    // the pinch.
    void zoomAbout(double requested, QPointF anchor);

    // The card of the hovered node, or null while no card shows.
    ConstellationCard* card() const;
    FloatSurface* toolbar() const { return m_toolbar; }

    // "Graphe de N conversations et M liens. La liste à droite donne les mêmes conversations."
    static QString accessibleSummary(qsizetype nodes, qsizetype links);

    // The canvas sits at the top of a rounded panel: its top corners are rounded by this radius (the
    // parent's background shows beyond them). 0: square.
    void setTopCornerRadius(qreal radius);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // What the drawing needs of the graph, prepared once per graph and positions.
    struct SceneNode {
        bool placed = false;
        QPointF at;                 // layout position
        std::optional<QColor> tint; // the project's colour when it reads
        bool tinted = false;        // a colour string was given, readable or not
        bool marked = false;        // pinned or favourite
        mutable std::optional<QStaticText> label;
    };
    struct SceneLink {
        qsizetype source = -1;
        qsizetype target = -1;
        QString kind;
        double weight = 1;
    };

    // The colours, pens and focus that every node of one frame is drawn with.
    struct NodeStyle;

    static const QFont& labelFont();
    void graphReplaced();
    void rebuildScene();
    const QStaticText& labelOf(qsizetype index) const;
    // The drawing (ConstellationCanvasPaint.cpp); `area` is the region repainted.
    void paintLinks(QPainter& painter, const ConstellationGeometry& view, qsizetype focus, bool hovering,
                    const QRectF& area) const;
    void drawLayer(QPainter& painter, const QImage& layer, const QRectF& area) const;
    const QImage& linkLayer(const ConstellationGeometry& view, qreal pixelRatio) const;
    // The graph while a node is hovered, without what the focus changes: links at a quarter, every
    // node dimmed, the selection's ring.
    const QImage& restLayer(const ConstellationGeometry& view, qreal pixelRatio) const;
    bool linkEnds(const ConstellationGeometry& view, const SceneLink& link, QPointF& from, QPointF& to) const;
    void strokeLink(QPainter& painter, const ConstellationGeometry& view, const SceneLink& link, bool touched,
                    bool hovering, const QRectF& area) const;
    void dropLinkLayer();
    // A node's disc with its widest ring, in view points.
    QRectF nodeBox(const ConstellationGeometry& view, qsizetype index) const;
    void paintNode(QPainter& painter, const ConstellationGeometry& view, qsizetype index,
                   const NodeStyle& style) const;
    void addLabelCandidate(const ConstellationGeometry& view, qsizetype index, const NodeStyle& style,
                           bool everyNode, QList<ConstellationGeometry::LabelCandidate>& labels) const;
    void paintNodes(QPainter& painter, const ConstellationGeometry& view, qsizetype focus, bool hovering,
                    const QRectF& area, QList<ConstellationGeometry::LabelCandidate>& labels) const;
    // Hovering `focus`: the rest layer, then what the focus changes drawn again on top.
    void paintHovered(QPainter& painter, const ConstellationGeometry& view, qsizetype focus,
                      const QRectF& area) const;
    // The nodes a hover of `focus` draws again over the rest layer, in graph order.
    QList<qsizetype> hoverNodes(const ConstellationGeometry& view, qsizetype focus) const;
    void paintLabels(QPainter& painter, QList<ConstellationGeometry::LabelCandidate> labels) const;
    void paintCorners(QPainter& painter) const;
    qsizetype indexOf(const std::optional<QString>& id) const;

    void setPointer(std::optional<QPointF> pointer);
    void updateCursor();
    void refreshCard(bool nodeChanged);
    void placeCard();
    void fadeCard(bool in);
    void animateTo(double zoom, QPointF pan);
    void stopAnimation();
    // Sets zoom and pan at once (a gesture): any toolbar animation stops there.
    void applyView(double zoom, QPointF pan);
    std::optional<QString> hitAt(QPointF viewPoint) const;
    QWidget* buildToolbar();
    void placeToolbar();

    ConstellationViewModel& m_model;
    double m_zoom = 1;
    QPointF m_pan;
    // Where the toolbar's animations are heading: a second click zooms from there.
    double m_zoomGoal = 1;
    QPointF m_panGoal;
    std::optional<QString> m_hovered;
    std::optional<QPointF> m_pointer;
    std::optional<QPointF> m_pressAt;
    std::optional<QPointF> m_panAtGestureStart;
    std::optional<double> m_zoomAtGestureStart;
    double m_magnification = 1;
    QPointF m_pinchAnchor;
    bool m_dragging = false;
    bool m_releaseEndsDoubleClick = false;
    qreal m_topCornerRadius = 0;

    std::vector<SceneNode> m_nodes; // in graph order
    std::vector<SceneLink> m_links; // in graph order
    QHash<QString, qsizetype> m_indexById;
    // For each node, its links (indices into m_links), in graph order.
    std::vector<std::vector<qsizetype>> m_linksOf;

    // Every link at rest, drawn once for the view as it stands: thousands of antialiased strokes cost
    // far more than a frame, and hovering only fades them (the layer drawn at a quarter) and redraws
    // the few that touch the focus on top. Rebuilt when the graph, the positions, the view or the
    // appearance change.
    struct LinkLayerKey {
        QSize size;
        qreal pixelRatio = 0;
        double zoom = 0;
        QPointF pan;
        bool operator==(const LinkLayerKey&) const = default;
    };
    mutable QImage m_linkLayer;
    mutable std::optional<LinkLayerKey> m_linkLayerKey;
    // The rest layer, kept while the view and the selection stand; dropped with the link layer.
    struct RestLayerKey {
        LinkLayerKey view;
        qsizetype selected = -1;
        bool operator==(const RestLayerKey&) const = default;
    };
    mutable QImage m_restLayer;
    mutable std::optional<RestLayerKey> m_restLayerKey;

    ConstellationCard* m_card = nullptr;
    QGraphicsOpacityEffect* m_cardFade = nullptr;
    bool m_cardWanted = false;
    FloatSurface* m_toolbar = nullptr;
    // The toolbar's zooms: zoom and pan move together from where they stood to their goals.
    QVariantAnimation* m_animation = nullptr;
    double m_zoomFrom = 1;
    QPointF m_panFrom;
};

} // namespace parlane

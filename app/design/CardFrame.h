#pragma once
// The card: the one surface style for a self-contained block inside a scrolling page (a row that
// stands alone, a report section, a form, a preview, the artifact card). The content sits inset by the
// padding on `surface`, inside a rounded rectangle of radius 14 whose 1 px `border` stroke lies wholly
// inside the card and is drawn over the content, so content that reaches the edge is framed by it. No
// shadow, no clipping, no hit area of its own. Follows the appearance through the tokens. A card given
// Qt::WA_StaticContents (one that grows while its page streams) repaints only its new area and the edges
// that moved when it is resized, not everything it holds.
#include <QWidget>

class QPainter;
class QPainterPath;
class QRegion;

namespace parlane {

class CardFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal radius = 14;
    static constexpr qreal borderWidth = 1;

    // Takes `content` as its only child, inset by `padding` on every edge.
    CardFrame(QWidget* content, qreal padding, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    qreal padding() const { return m_padding; }

    // The two layers for a card whose frame is `bounds`, for views that paint cards themselves.
    static void paintFill(QPainter& painter, const QRectF& bounds);
    static void paintBorder(QPainter& painter, const QRectF& bounds);
    // What a resize from `before` to `after` changes of the card's drawing besides the new area: the
    // bands along the bottom and right edges, old and new.
    static QRegion movedEdges(QSize before, QSize after);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    class Border;

    QWidget* m_content;
    qreal m_padding;
    Border* m_border = nullptr;
};

} // namespace parlane

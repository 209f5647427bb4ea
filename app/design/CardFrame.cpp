#include "design/CardFrame.h"

#include "design/DesignTokens.h"

#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace parlane {

// The stroke, on a child of its own kept above the content: a parent paints before its children.
class CardFrame::Border : public QWidget {
public:
    explicit Border(QWidget* parent)
        : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        CardFrame::paintBorder(painter, QRectF(rect()));
    }
};

CardFrame::CardFrame(QWidget* content, qreal padding, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_padding(padding) {
    auto* layout = new QVBoxLayout(this);
    const int inset = int(std::lround(padding));
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    layout->addWidget(content);
    m_border = new Border(this);
    m_border->raise();
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] {
        update();
        m_border->update();
    });
}

void CardFrame::paintFill(QPainter& painter, const QRectF& bounds) {
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, DesignTokens::shared().color(ColorRole::surface));
    painter.restore();
}

void CardFrame::paintBorder(QPainter& painter, const QRectF& bounds) {
    // Inset by half the line so the whole stroke stays inside the card: two cards side by side show
    // two borders, not one shared line.
    const qreal half = borderWidth / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(DesignTokens::shared().color(ColorRole::border), borderWidth, Qt::SolidLine,
                        Qt::FlatCap, Qt::MiterJoin));
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.restore();
}

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFill(painter, QRectF(rect()));
}

void CardFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A card told its contents stay put (Qt::WA_StaticContents) is repainted only where it grew; the
    // rounded edges that moved are repainted here, in the fill and in the stroke.
    const bool staticContents = testAttribute(Qt::WA_StaticContents);
    m_border->setAttribute(Qt::WA_StaticContents, staticContents);
    m_border->setGeometry(rect());
    if (staticContents && event->oldSize().isValid()) {
        const QRegion edges = movedEdges(event->oldSize(), size());
        update(edges);
        m_border->update(edges);
    }
}

QRegion CardFrame::movedEdges(QSize before, QSize after) {
    // Everything a corner or the stroke covers, on both sides of the edge that moved.
    const int band = int(std::ceil(radius + borderWidth)) + 1;
    QRegion edges;
    if (before.height() != after.height()) {
        const int top = std::min(before.height(), after.height()) - band;
        edges += QRect(0, top, std::max(before.width(), after.width()),
                       std::max(before.height(), after.height()) - top);
    }
    if (before.width() != after.width()) {
        const int left = std::min(before.width(), after.width()) - band;
        edges += QRect(left, 0, std::max(before.width(), after.width()) - left,
                       std::max(before.height(), after.height()));
    }
    return edges;
}

void CardFrame::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // Whatever is added later still lies under the stroke.
    if (event->added() && m_border != nullptr && event->child() != m_border &&
        event->child()->isWidgetType()) {
        m_border->raise();
    }
}

} // namespace parlane

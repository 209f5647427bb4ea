/*
 * Computes the column frames of the explorer table and paints the titles over them. The static
 * grid() turns a row rectangle into frames, so titles and rows agree as long as both go through
 * it. Painting builds that grid from the row width and sideways offset last given to setScroll(),
 * then fits each title into its frame. The setters only store values and ask for a repaint.
 */
#include "catalog/ExplorerColumns.h"

#include "design/DesignTokens.h"
#include "design/StaticTextCache.h"
#include "design/TextElision.h"

#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

// Indexed by Column. The model's entry stays 0 because both loops that read the table start at
// capabilities: the model takes what is left over.
constexpr std::array<qreal, ExplorerColumns::columnCount> kWidths = {0, 92, 62, 74, 74, 78};

const QFont& explorerColumnsTitleFont() {
    static const QFont font = [] {
        QFont caption = DesignTokens::font(FontRole::micro);
        caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        return caption;
    }();
    return font;
}

} // namespace

// 48 of insets, 200 for the model, 380 of fixed columns and five gaps of 12 give 688.
int ExplorerColumns::leastRowWidth() {
    qreal width = 2 * inset + modelLeastWidth;
    for (int column = capabilities; column < columnCount; ++column) {
        width += kWidths[size_t(column)] + spacing;
    }
    return int(std::ceil(width));
}

// Fixed columns and their gaps take 440, and the model gets the rest. A row 1000 wide has 952
// inside the insets, so the model gets 512, capabilities start at 548 and the actions end at 976.
// Below the least width the model shrinks to 0 at worst, and the fixed columns then run past the
// row's right edge.
std::array<QRectF, ExplorerColumns::columnCount> ExplorerColumns::grid(const QRectF& row) {
    const QRectF inner = row.adjusted(inset, 0, -inset, 0);
    qreal fixed = 0;
    for (int column = capabilities; column < columnCount; ++column) {
        fixed += kWidths[size_t(column)] + spacing;
    }
    std::array<QRectF, columnCount> frames;
    const qreal modelWidth = std::max<qreal>(0, inner.width() - fixed);
    frames[model] = QRectF(inner.left(), inner.top(), modelWidth, inner.height());
    qreal x = inner.left() + modelWidth + spacing;
    for (int column = capabilities; column < columnCount; ++column) {
        frames[size_t(column)] = QRectF(x, inner.top(), kWidths[size_t(column)], inner.height());
        x += kWidths[size_t(column)] + spacing;
    }
    return frames;
}

QString ExplorerColumns::title(Column column) {
    switch (column) {
    case model:
        return QStringLiteral("Modèle");
    case capabilities:
        return QStringLiteral("Capacités");
    case context:
        return QStringLiteral("Contexte");
    case inputPrice:
        return QStringLiteral("Entrée / M");
    case outputPrice:
        return QStringLiteral("Sortie / M");
    case actions:
        break;
    }
    return {};
}

Qt::Alignment ExplorerColumns::alignment(Column column) {
    return column == model || column == capabilities ? Qt::AlignLeft : Qt::AlignRight;
}

ExplorerColumns::ExplorerColumns(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ExplorerColumns::setTrailingInset(int inset) {
    if (m_trailingInset != inset) {
        m_trailingInset = inset;
        update();
    }
}

void ExplorerColumns::setScroll(int rowWidth, int offset) {
    if (rowWidth != m_rowWidth || offset != m_offset) {
        m_rowWidth = rowWidth;
        m_offset = offset;
        update();
    }
}

QSize ExplorerColumns::sizeHint() const {
    return QSize(600, height);
}

void ExplorerColumns::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const DesignTokens& tokens = DesignTokens::shared();
    painter.fillRect(rect(), tokens.color(ColorRole::bg));
    painter.setPen(tokens.color(ColorRole::muted));
    // Until setScroll() gives a row width, m_rowWidth is 0 and the visible width less the trailing
    // inset is used. A wider row keeps its full width and slides left by the offset.
    const qreal rowWidth = std::max<qreal>(m_rowWidth, width() - m_trailingInset);
    const auto frames = grid(QRectF(-m_offset, 0, rowWidth, height));
    // Stops before actions, which has no title.
    for (int column = model; column < actions; ++column) {
        Qt::Alignment align = alignment(Column(column));
        // A title may reach into half the gap on its open side, never into its neighbour's half.
        QRectF frame = frames[size_t(column)];
        if (align & Qt::AlignRight) {
            frame.setLeft(frame.left() - spacing / 2);
        } else {
            frame.setRight(frame.right() + spacing / 2);
        }
        // A column's name is information: a column too narrow for it shows the cut.
        const QString text =
            elidedText(title(Column(column)).toUpper(), explorerColumnsTitleFont(), frame.width());
        QRectF box = frame;
        if (align & Qt::AlignRight) {
            // StaticTextCache aligns left or centre: right-align by hand.
            const qreal width = StaticTextCache::size(text, explorerColumnsTitleFont()).width();
            box.setLeft(frame.right() - width);
        }
        StaticTextCache::draw(painter, box, text, explorerColumnsTitleFont());
    }
}

} // namespace parlane

/*
 * Paints and measures a button with a radio or check mark, an optional symbol, a one-line title
 * and an optional wrapped subtitle. Measuring and painting use the same fonts, insets and text
 * offset, so a change to one must be made in the other or the subtitle is cut off. A click runs
 * the spec's action, while the painted mark follows m_spec.selected, which setSelected changes.
 */
#include "catalog/OptionRow.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr qreal kTitleGap = 1;
constexpr qreal kMarkSymbol = 14;
constexpr qreal kSymbol = 12;

const QFont& optionRowTitleFont() {
    return DesignTokens::font(FontRole::bodyMedium);
}

const QFont& subtitleFont() {
    static const QFont font = DesignTokens::uiFont(11);
    return font;
}

// Wraps the text in a box tall enough not to limit it and returns the height used. The width is
// kept at 1 or more, since a very narrow row can make it zero or negative.
qreal subtitleHeight(const QString& text, qreal width) {
    return QFontMetricsF(subtitleFont())
        .boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 10'000), Qt::TextWordWrap, text)
        .height();
}

} // namespace

OptionRow::OptionRow(Spec spec, QWidget* parent)
    : QAbstractButton(parent)
    , m_spec(std::move(spec)) {
    setCheckable(true);
    setChecked(m_spec.selected);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets a layout ask heightForWidth, as the subtitle takes more lines in a narrower row.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_spec.subtitle ? m_spec.title + QStringLiteral(", ") + *m_spec.subtitle
                                      : m_spec.title);
    if (m_spec.toolTip) {
        PlainText::setToolTip(this, *m_spec.toolTip);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_spec.action) {
            m_spec.action();
        }
    });
    // Colours are read at paint time, so a repaint is enough to follow a token change.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QString OptionRow::markSymbol(bool selected, bool radio) {
    if (selected) {
        return radio ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("checkmark.square.fill");
    }
    return radio ? QStringLiteral("circle") : QStringLiteral("square");
}

void OptionRow::setSelected(bool selected) {
    if (m_spec.selected != selected) {
        m_spec.selected = selected;
        setChecked(selected);
        update();
    }
}

// The symbol's column counts only when there is a symbol. paintEvent advances x by the same steps
// and must end at this value.
qreal OptionRow::textLeft() const {
    return insetX + markWidth + spacing + (m_spec.systemImage ? markWidth + spacing : 0);
}

int OptionRow::heightForWidth(int width) const {
    qreal height = QFontMetricsF(optionRowTitleFont()).height();
    if (m_spec.subtitle) {
        height += kTitleGap + subtitleHeight(*m_spec.subtitle, width - textLeft() - insetX);
    }
    // Rounded up so no line loses a fraction: a title of 16.4, the gap of 1 and a subtitle of 13.2
    // make 30.6, so 31 plus both insets.
    return int(std::ceil(height)) + 2 * insetY;
}

QSize OptionRow::sizeHint() const {
    // A row given a fixed width (inside its list) wraps its second line at that width.
    if (maximumWidth() < QWIDGETSIZE_MAX) {
        return QSize(maximumWidth(), heightForWidth(maximumWidth()));
    }
    // Without a fixed width the title alone sets the width, on one line; the subtitle wraps inside
    // it and never widens the row.
    const QFontMetricsF metrics(optionRowTitleFont());
    const int width = int(std::ceil(textLeft() + metrics.horizontalAdvance(m_spec.title) + insetX));
    return QSize(width, heightForWidth(width));
}

QSize OptionRow::minimumSizeHint() const {
    // A minimum width of 0 lets the row shrink, with the title elided. Before the first layout
    // there is no width yet, so the hint's width gives the height.
    return QSize(0, heightForWidth(width() > 0 ? width() : sizeHint().width()));
}

void OptionRow::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (m_hovering || hasFocus()) {
        QPainterPath shape;
        shape.addRoundedRect(bounds, 6, 6);
        painter.fillPath(shape, tokens.color(ColorRole::surface2));
    }
    // Mark and symbol stand on the first line of the title.
    const qreal lineHeight = QFontMetricsF(optionRowTitleFont()).height();
    const qreal firstLineCentre = insetY + lineHeight / 2;
    qreal x = insetX;
    IconTable::paint(painter,
                     QRectF(x + (markWidth - kMarkSymbol) / 2, firstLineCentre - kMarkSymbol / 2, kMarkSymbol,
                            kMarkSymbol),
                     markSymbol(m_spec.selected, m_spec.radio),
                     tokens.color(m_spec.selected ? ColorRole::accent : ColorRole::muted));
    x += markWidth + spacing;
    if (m_spec.systemImage) {
        IconTable::paint(
            painter, QRectF(x + (markWidth - kSymbol) / 2, firstLineCentre - kSymbol / 2, kSymbol, kSymbol),
            *m_spec.systemImage, tokens.color(ColorRole::text2));
        x += markWidth + spacing;
    }
    const qreal textWidth = bounds.width() - x - insetX;
    painter.setFont(optionRowTitleFont());
    painter.setPen(tokens.color(ColorRole::text));
    painter.drawText(QRectF(x, insetY, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedText(m_spec.title, optionRowTitleFont(), textWidth));
    if (m_spec.subtitle) {
        painter.setFont(subtitleFont());
        painter.setPen(tokens.color(ColorRole::muted));
        // The box is taller than the space left, which is harmless because the text is aligned to
        // its top and heightForWidth has reserved its lines.
        painter.drawText(QRectF(x, insetY + lineHeight + kTitleGap, textWidth, bounds.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, *m_spec.subtitle);
    }
}

void OptionRow::enterEvent(QEnterEvent* event) {
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OptionRow::leaveEvent(QEvent* event) {
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace parlane

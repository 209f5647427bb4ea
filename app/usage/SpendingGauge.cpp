/*
 * Paints one spending gauge and works out its colour, texts and bar lengths in static functions of
 * the amounts, the alert percentage and, for the bar, the width. The constructor stores the values
 * and sets the accessible name from them; paintEvent() later passes the same values to bar(),
 * color() and statusText(), so nothing computed is cached. A limit counts only when it is above 0,
 * and this is tested before any division by it. The size hint adds up the same rows that
 * paintEvent() lays out from top to bottom, so a change to one needs the same change in the other.
 */
#include "usage/SpendingGauge.h"

#include "design/FigureText.h"
#include "design/TextElision.h"
#include "models/Format.h"
#include "models/NumericText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

const QFont& spendingGaugeTitleFont() {
    return DesignTokens::font(FontRole::bodyMedium);
}

QFont spentFont() {
    return DesignTokens::uiFont(15, QFont::DemiBold);
}

const QFont& limitFont() {
    return DesignTokens::font(FontRole::body);
}

const QFont& spendingGaugeStatusFont() {
    return DesignTokens::font(FontRole::label);
}

// The painted figures and the accessible text both come through here, so they show the same
// amount.
QString spendingGaugeAmount(double value) {
    return Format::cost(value, 4);
}

// Rounded up to whole pixels, since size hints are integers and a line must not lose its last
// fraction.
int spendingGaugeLineHeight(const QFont& font) {
    return int(std::ceil(QFontMetricsF(font).height()));
}

int figuresHeight() {
    return std::max({spendingGaugeLineHeight(spendingGaugeTitleFont()), spendingGaugeLineHeight(spentFont()),
                     spendingGaugeLineHeight(limitFont())});
}

// A rectangle in which FigureText puts the baseline of `font` at `baseline`.
QRectF atBaseline(qreal left, qreal width, qreal baseline, const QFont& font) {
    const QFontMetricsF metrics(font);
    // The top sits one ascent above the baseline: with a baseline at 15 and an ascent of 12 it is
    // at 3, so a smaller font starts lower but lines up with the larger ones.
    return QRectF(left, baseline - metrics.ascent(), width, metrics.height());
}

} // namespace

SpendingGauge::SpendingGauge(const QString& title, double spent, double limit, double alertAtPercent,
                             QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_spent(spent)
    , m_limit(limit)
    , m_alert(alertAtPercent) {
    // The height stays at the size hint, because the rows are painted at fixed offsets; only the
    // width stretches.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(accessibleText(title, spent, limit, alertAtPercent));
    // Colours are read from the tokens on each paint, so a repaint is enough when they change.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

double SpendingGauge::threshold(double alertAtPercent) {
    // std::clamp would let a NaN through and every comparison with it would be false. With 1, the
    // limit itself becomes the threshold.
    if (std::isnan(alertAtPercent)) {
        return 1;
    }
    return std::clamp(alertAtPercent / 100, 0.0, 1.0);
}

ColorRole SpendingGauge::color(double spent, double limit, double alertAtPercent) {
    // Written as a negation so that a NaN limit also counts as no limit.
    if (!(limit > 0)) {
        return ColorRole::accent;
    }
    // Tested before the threshold, which a reached limit meets as well. With an alert at 100 % or
    // more, the gauge therefore goes from accent straight to danger.
    if (spent >= limit) {
        return ColorRole::danger;
    }
    if (spent / limit >= threshold(alertAtPercent)) {
        return ColorRole::warn;
    }
    return ColorRole::accent;
}

QString SpendingGauge::alertText(double alertAtPercent) {
    // Only the text drops the decimals; threshold() keeps them. An alert at 79.9 reads 79 but is
    // crossed at 79.9 % of the limit.
    return truncatedIntegerText(alertAtPercent).value_or(u"—"_s);
}

// Takes its cases in the same order as color(), so words and colour agree. With an alert at 70, 20
// spent of 40 gives the 50 % text, 30 gives 0.75 and the threshold text, and 40 gives the limit
// text.
QString SpendingGauge::statusText(double spent, double limit, double alertAtPercent) {
    if (!(limit > 0)) {
        return u"Aucune limite définie"_s;
    }
    if (spent >= limit) {
        return u"Limite atteinte"_s;
    }
    const double fraction = spent / limit;
    if (fraction >= threshold(alertAtPercent)) {
        return u"Seuil d'alerte ("_s + alertText(alertAtPercent) + u" %) dépassé"_s;
    }
    return Format::decimal(fraction * 100, 0) + u" % de la limite · alerte à "_s + alertText(alertAtPercent) +
           u" %"_s;
}

SpendingGauge::Bar SpendingGauge::bar(double spent, double limit, double alertAtPercent, qreal width) {
    if (!(limit > 0)) {
        return {};
    }
    const double fraction = spent / limit;
    // Any spending shows at least minimumFill, and overspending stops at the full track. In a 240
    // wide track with a limit of 40, 0.10 would be 0.6 wide and becomes 4, 20 gives 120, and 60
    // gives 240. Zero or less draws no fill.
    const qreal fill = fraction > 0 ? std::max(minimumFill, std::min(fraction, 1.0) * width) : 0;
    // The mark starts one pixel before the threshold's position: 70 % of 240 is 168, so its left
    // edge is at 167.
    return {fill, threshold(alertAtPercent) * width - 1};
}

QString SpendingGauge::accessibleText(const QString& title, double spent, double limit,
                                      double alertAtPercent) {
    QString text = title + u" : "_s + spendingGaugeAmount(spent);
    if (limit > 0) {
        text += u" sur "_s + spendingGaugeAmount(limit);
    }
    return text + u". "_s + statusText(spent, limit, alertAtPercent);
}

QSize SpendingGauge::sizeHint() const {
    // Figures, bar row and status line with a gap between each, as in paintEvent(). The bar row
    // counts markHeight, as the mark is taller than the bar.
    return QSize(240, figuresHeight() + spacing + markHeight + spacing +
                          spendingGaugeLineHeight(spendingGaugeStatusFont()));
}

QSize SpendingGauge::minimumSizeHint() const {
    return QSize(120, sizeHint().height());
}

void SpendingGauge::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();

    // Figures, on one baseline: the title on the left, what was spent and the limit on the right.
    const qreal baseline =
        std::max({QFontMetricsF(spendingGaugeTitleFont()).ascent(), QFontMetricsF(spentFont()).ascent(),
                  QFontMetricsF(limitFont()).ascent()});
    // The right edge still free. Each figure is placed against it and moves it left: in a width of
    // 300, a limit text of 50 leaves 246, then a spent text of 60 leaves 174 for the title.
    qreal right = w;
    if (m_limit > 0) {
        const QString limit = u"/ "_s + spendingGaugeAmount(m_limit);
        const qreal limitWidth = FigureText::width(limit, limitFont());
        painter.setPen(tokens.color(ColorRole::muted));
        FigureText::draw(painter, atBaseline(right - limitWidth, limitWidth, baseline, limitFont()), limit,
                         limitFont());
        right -= limitWidth + 4;
    }
    const QString spent = spendingGaugeAmount(m_spent);
    const qreal spentWidth = FigureText::width(spent, spentFont());
    painter.setPen(tokens.color(ColorRole::text));
    FigureText::draw(painter, atBaseline(right - spentWidth, spentWidth, baseline, spentFont()), spent,
                     spentFont());
    right -= spentWidth + 12;
    painter.setFont(spendingGaugeTitleFont());
    painter.setPen(tokens.color(ColorRole::text2));
    const QFontMetricsF titleMetrics(spendingGaugeTitleFont());
    // The title comes last because it gets only what the figures leave, and is elided to fit. The
    // floor at 0 covers a gauge too narrow for its figures.
    painter.drawText(QPointF(0, baseline), elidedText(m_title, titleMetrics, std::max<qreal>(0, right)));

    // The bar, centred in a row as tall as the alert mark.
    const qreal rowTop = figuresHeight() + spacing;
    const QRectF track(0, rowTop + (markHeight - barHeight) / 2.0, w, barHeight);
    const qreal radius = barHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.color(ColorRole::surface2));
    painter.drawRoundedRect(track, radius, radius);
    const Bar shape = bar(m_spent, m_limit, m_alert, w);
    const QColor tone = tokens.color(color(m_spent, m_limit, m_alert));
    if (shape.fill > 0) {
        painter.setBrush(tone);
        painter.drawRoundedRect(QRectF(0, track.top(), shape.fill, barHeight), radius, radius);
    }
    // Tests that there is a mark, not its position, so a threshold at 0 still draws one. Painted
    // after the fill so that it stays visible once the bar has passed it.
    if (shape.markLeft) {
        QColor mark = tokens.color(ColorRole::text);
        mark.setAlphaF(0.55f);
        painter.setBrush(mark);
        painter.drawRect(QRectF(*shape.markLeft, rowTop, markWidth, markHeight));
    }

    // The status, in the gauge's colour once the threshold is crossed.
    const bool crossed = m_limit > 0 && m_spent / m_limit >= threshold(m_alert);
    painter.setFont(spendingGaugeStatusFont());
    painter.setPen(tokens.color(crossed ? color(m_spent, m_limit, m_alert) : ColorRole::muted));
    const qreal statusTop = rowTop + markHeight + spacing;
    painter.drawText(QRectF(0, statusTop, w, spendingGaugeLineHeight(spendingGaugeStatusFont())),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     elidedText(statusText(m_spent, m_limit, m_alert), spendingGaugeStatusFont(), w));
}

} // namespace parlane

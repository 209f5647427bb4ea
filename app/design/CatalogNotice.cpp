/*
 * Chooses, measures and draws a one-line French notice from two inputs, the compact flag and the
 * route. The static functions do the work, so a view that paints its own rows can call them
 * without creating a widget; the widget passes them its two stored values. Measuring and drawing
 * share text() and font(), which keeps the hinted width in step with what is painted.
 */
#include "design/CatalogNotice.h"

#include "design/DesignTokens.h"
#include "design/PlainText.h"
#include "design/StaticTextCache.h"
#include "design/TextElision.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

CatalogNotice::CatalogNotice(bool compact, const QString& route, QWidget* parent)
    : QWidget(parent)
    , m_compact(compact)
    , m_route(route) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text(compact, route));
    PlainText::setToolTip(this, toolTipText(route));
    // The tokens supply just the colour at paint time; text and font stay as they are, so a
    // repaint is enough and no new size is needed.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QString CatalogNotice::text(bool compact, const QString& route) {
    if (route == u"local") {
        return compact ? QStringLiteral("non testé par le banc")
                       : QStringLiteral("Orchane AI (local) · non testé par le banc");
    }
    return compact ? QStringLiteral("catalogue · non testé")
                   : QStringLiteral("Catalogue OpenRouter · non testé par le banc");
}

QString CatalogNotice::toolTipText(const QString& route) {
    if (route == u"local") {
        return QStringLiteral("Modèle servi par Orchane AI, ton service d'inférence local. Il n'a pas été "
                              "vérifié par le banc d'essai de Parlane.");
    }
    return QStringLiteral("Modèle listé par le catalogue OpenRouter. Il n'a pas été vérifié par le banc "
                          "d'essai local de Parlane.");
}

const QFont& CatalogNotice::font() {
    // Built on the first call and shared from then on, which lets sizeFor() measure the line
    // height once.
    static const QFont noticeFont = DesignTokens::uiFont(10.5, QFont::Medium);
    return noticeFont;
}

QSizeF CatalogNotice::sizeFor(bool compact, const QString& route) {
    static const qreal lineHeight = QFontMetricsF(font()).height();
    // Rounded up so that paint() has room for the whole text: 101.3 wide asks for 102, where 101
    // could elide it.
    return QSizeF(std::ceil(StaticTextCache::size(text(compact, route), font()).width()),
                  std::ceil(lineHeight));
}

void CatalogNotice::paint(QPainter& painter, const QRectF& rect, bool compact, const QString& route) {
    painter.save();
    painter.setFont(font());
    painter.setPen(DesignTokens::shared().color(ColorRole::muted));
    const QString shown = elidedText(text(compact, route), font(), rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.restore();
}

QSize CatalogNotice::sizeHint() const {
    return sizeFor(m_compact, m_route).toSize();
}

QSize CatalogNotice::minimumSizeHint() const {
    // A least width of 0 lets a layout squeeze the line as far as it likes; paint() then elides
    // the text.
    return QSize(0, sizeHint().height());
}

void CatalogNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_compact, m_route);
}

} // namespace parlane

/*
 * Shows a fact's value and lets the user copy it. Wrapping, elision and height stay with
 * ElidedLabel; only the drawing differs. In the code face the base class paints, otherwise each
 * wrapped line is drawn here with figure shaping, or plainly when that would not fit.
 */
#include "design/FactValue.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace parlane {

FactValue::FactValue(const QString& text, bool mono, int maxLines, QWidget* parent)
    : ElidedLabel(text, maxLines, parent)
    , m_mono(mono) {
    setFont(mono ? DesignTokens::codeFont(11.5) : DesignTokens::uiFont(12, QFont::Medium));
    auto* copy = new QAction(QStringLiteral("Copier"), this);
    connect(copy, &QAction::triggered, this, [this] {
        // The text is read when the action fires, so the copy is the current, uncut value. The
        // constructor's parameter hides the method's name, hence the explicit this.
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(this->text());
        }
    });
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void FactValue::paintEvent(QPaintEvent* event) {
    if (m_mono) {
        ElidedLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(DesignTokens::shared().color(colorRole()));
    // Same rounding up as the base class's line height: a font 14.2 high steps by 15, so three
    // lines fill the 45 that heightForWidth reserved.
    const qreal height = std::ceil(QFontMetricsF(font()).height());
    qreal y = 0;
    for (const QString& line : lines(width())) {
        const QRectF box(0, y, width(), height);
        // Lines are broken by the font's own advances; one that the figure shaping would widen past
        // the edge is drawn as plain text rather than cut.
        if (FigureText::width(line, font()) <= width()) {
            FigureText::draw(painter, box, line, font());
        } else {
            painter.setFont(font());
            painter.drawText(box, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        }
        y += height;
    }
}

} // namespace parlane

/*
 * Draws an answer's figures as one flat button and toggles a popover with the details. setMessage
 * keeps the message and turns it into a list of short texts; sizeHint and paintEvent both walk
 * that list with the same font and spacing, so the two must change together. m_popover is the open
 * state: while it points to a popover, the button stays highlighted and a click closes it.
 */
#include "chat/DetailsButton.h"

#include "catalog/PopoverFrame.h"
#include "chat/MessageDetails.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "models/Format.h"

#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

constexpr int kDetailsButtonSpacing = 8;

// Built on first use and then shared, so that measuring and drawing use the same font.
const QFont& detailsButtonFigureFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

} // namespace

DetailsButton::DetailsButton(QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("details-button"));
    setCursor(Qt::PointingHandCursor);
    // The button takes focus from the Tab key, not from a click.
    setFocusPolicy(Qt::TabFocus);
    // Has the button repainted when the pointer enters or leaves, which the highlight in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setToolTip(QStringLiteral("Détails de la réponse"));
    setAccessibleName(QStringLiteral("Détails\u00a0: jetons, coût, durée"));
    connect(this, &QAbstractButton::clicked, this, &DetailsButton::openDetails);
}

bool DetailsButton::isShown(const Message& message, const QString& route) {
    return message.usage || message.costUsd || message.latencyMs || route == QLatin1String("local");
}

// A figure that is absent is skipped, without a placeholder, so the list holds from none to three
// texts.
QStringList DetailsButton::texts(const Message& message, const QString& route) {
    QStringList texts;
    if (message.usage) {
        texts.append(Format::tokens(message.usage->input) + QStringLiteral(" → ") +
                     Format::tokens(message.usage->output));
    }
    if (const std::optional<QString> cost = message.costLabel(route)) {
        texts.append(*cost);
    }
    if (message.latencyMs) {
        texts.append(Format::duration(message.latencyMs));
    }
    return texts;
}

void DetailsButton::setMessage(const Message& message, const ModelIdentity& identity) {
    m_message = message;
    m_identity = identity;
    const QStringList texts = DetailsButton::texts(message, identity.route);
    // The message is stored in any case, since the popover is built from it, but layout and
    // repaint are asked for only when the visible texts differ.
    if (texts != m_texts) {
        m_texts = texts;
        updateGeometry();
        update();
    }
}

void DetailsButton::openDetails() {
    if (m_popover != nullptr) {
        m_popover->close();
        return;
    }
    m_popover = new PopoverFrame(this, new MessageDetails(m_message, m_identity));
    // Closing is reported from the popover's own signal, so a close that did not come from this
    // button is reported too.
    connect(m_popover, &PopoverFrame::closed, this, [this] { emit openChanged(false); });
    m_popover->open();
    emit openChanged(true);
}

QSize DetailsButton::sizeHint() const {
    qreal width = 0;
    for (const QString& text : m_texts) {
        width += FigureText::width(text, detailsButtonFigureFont());
    }
    // Texts of 60, 40 and 30 pixels give 130 + 2 * 8 + 4 = 150. The floor of 0 keeps an empty list
    // from counting a negative gap.
    width += kDetailsButtonSpacing * std::max<qsizetype>(0, m_texts.size() - 1);
    return QSize(int(std::ceil(width)) + 4, 22);
}

void DetailsButton::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isOpen()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.color(ColorRole::surface2));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    painter.setPen(tokens.color(ColorRole::muted));
    // Half of the 4 spare pixels in sizeHint, which leaves 2 on either side.
    qreal x = 2;
    for (const QString& text : m_texts) {
        const qreal width = FigureText::width(text, detailsButtonFigureFont());
        FigureText::draw(painter, QRectF(x, 0, width, height()), text, detailsButtonFigureFont(),
                         Qt::AlignLeft | Qt::AlignVCenter);
        x += width + kDetailsButtonSpacing;
    }
    // The ring shows once focus has been moved by keyboard in this window. Its inset is half the
    // pen's width, so the stroke is not cut at the edge.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
}

} // namespace parlane

/*
 * Paints a project's conversations as rows and turns a click into conversationActivated.
 * setConversations() prepares the summary texts and the base class then asks for rows by index, so
 * m_conversations and m_summaries must always have the same length and order. Each row is laid out
 * from both edges inwards, and the title takes what is left.
 */
#include "library/ProjectConversationList.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TextElision.h"
#include "library/ProjectTexts.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace parlane {

namespace {

constexpr int kProjectConversationListSymbol = 14;
constexpr int kProjectConversationListSpacing = 8;
constexpr int kProjectConversationListChevron = 10;

} // namespace

ProjectConversationList::ProjectConversationList(QWidget* parent)
    : ProjectContentRows(parent) {
    setObjectName(QStringLiteral("project-conversations"));
    setAccessibleName(QStringLiteral("Conversations"));
}

void ProjectConversationList::setConversations(const QList<Conversation>& conversations,
                                               const QDateTime& now) {
    m_conversations = conversations;
    // Summaries are worked out once here rather than on each repaint, so relative dates stay as of
    // the given time until the next call.
    m_summaries.clear();
    for (const Conversation& conversation : conversations) {
        m_summaries.append(ProjectTexts::conversationSummary(conversation, now));
    }
    // Comes last because the new height is computed from count(), which reads the list stored
    // above.
    rowsChanged();
}

void ProjectConversationList::paintRow(QPainter& painter, const QRect& rect, int row, bool hovered) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const Conversation& conversation = m_conversations.at(row);
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.color(ColorRole::surface2));
        // The highlight is one pixel shorter at the top and bottom, 28 of 30 pixels, so it does
        // not touch the neighbouring rows.
        painter.drawRoundedRect(QRectF(rect).adjusted(0, 1, 0, -1), 6, 6);
    }
    const QRectF inner = QRectF(rect).adjusted(6, 0, -6, 0);
    const qreal middle = inner.center().y();
    IconTable::paint(painter,
                     QRectF(inner.left(), middle - kProjectConversationListSymbol / 2.0,
                            kProjectConversationListSymbol, kProjectConversationListSymbol),
                     ProjectTexts::conversationSymbol(conversation), tokens.color(ColorRole::text2));
    IconTable::paint(painter,
                     QRectF(inner.right() - kProjectConversationListChevron,
                            middle - kProjectConversationListChevron / 2.0, kProjectConversationListChevron,
                            kProjectConversationListChevron),
                     QStringLiteral("chevron.right"), tokens.color(ColorRole::muted));

    const QFont summaryFont = DesignTokens::font(FontRole::callout);
    const QString summary = m_summaries.at(row);
    // The summary is measured first because its width decides where the title must stop. In a row
    // 300 wide the inner area runs from 6 to 294; a summary 90 wide then starts at 294 - 10 - 8 -
    // 90 = 186.
    const qreal summaryWidth = FigureText::width(summary, summaryFont);
    const QRectF summaryRect(inner.right() - kProjectConversationListChevron -
                                 kProjectConversationListSpacing - summaryWidth,
                             inner.top(), summaryWidth, inner.height());
    painter.setPen(tokens.color(ColorRole::text2));
    FigureText::draw(painter, summaryRect, summary, summaryFont);

    const QFont titleFont = DesignTokens::font(FontRole::body);
    const qreal titleLeft = inner.left() + kProjectConversationListSymbol + kProjectConversationListSpacing;
    // Continuing that example, the title starts at 6 + 14 + 8 = 28 and gets 186 - 8 - 28 = 150
    // pixels. In a narrow list the result could be negative, so it is held at 0.
    const qreal titleWidth =
        std::max<qreal>(0, summaryRect.left() - kProjectConversationListSpacing - titleLeft);
    // The painter must use the font the title is elided with, or the cut text would not fit the
    // measured width.
    painter.setFont(titleFont);
    painter.setPen(tokens.color(ColorRole::text));
    painter.drawText(QRectF(titleLeft, inner.top(), titleWidth, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     elidedText(ProjectTexts::conversationTitle(conversation), titleFont, titleWidth,
                                Qt::ElideRight, TextCut::prose));
}

void ProjectConversationList::activate(int row) {
    emit conversationActivated(m_conversations.at(row));
}

// One widget paints all the rows, so the tooltip is decided by position here: shown over a row,
// hidden elsewhere. Returning true ends the handling of the tooltip event; other events go to the
// base class.
bool ProjectConversationList::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (rowAt(help->pos()) >= 0) {
            QToolTip::showText(help->globalPos(), QStringLiteral("Ouvrir la conversation"), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return ProjectContentRows::event(event);
}

} // namespace parlane

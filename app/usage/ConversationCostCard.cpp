/*
 * Builds one clickable row per conversation, in the order given, and forwards a row's click as
 * openRequested with that conversation's id. It goes through the list twice: the first pass finds
 * the highest cost, the second needs it to scale each row's bar. The rows are built once and not
 * refreshed.
 */
#include "usage/ConversationCostCard.h"

#include "design/TokenLabel.h"
#include "usage/ConversationCostRow.h"
#include "usage/UsageParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {

ConversationCostCard::ConversationCostCard(const QList<UsageReport::ByConversation>& conversations,
                                           const QDateTime& now, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(UsageParts::cardTitle(u"Par conversation"_s), 0, Qt::AlignBaseline);
    header->addStretch();
    header->addWidget(UsageParts::text(caption(conversations.size()), FontRole::label, ColorRole::muted), 0,
                      Qt::AlignBaseline);
    column->addLayout(header);

    // Starting from zero, an empty list or one of free conversations leaves zero here, and shareOf
    // receives that as its scale.
    double largest = 0;
    for (const UsageReport::ByConversation& conversation : conversations) {
        largest = std::max(largest, conversation.cost);
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (const UsageReport::ByConversation& conversation : conversations) {
        auto* row =
            new ConversationCostRow(conversation, UsageParts::shareOf(conversation.cost, largest), now);
        // The id is captured by value because the row outlives the loop and may outlive the
        // caller's list.
        connect(row, &ConversationCostRow::clicked, this,
                [this, id = conversation.conversationId] { emit openRequested(id); });
        m_rows.append(row);
        rows->addWidget(row);
    }
    // The rows were created without a parent; attaching their layout makes them children of the
    // card, which then owns them. m_rows just points at them.
    column->addLayout(rows);
}

QString ConversationCostCard::caption(qsizetype count) {
    return u"les "_s + QString::number(count) + u" plus coûteuses de la période · clic pour ouvrir"_s;
}

} // namespace parlane

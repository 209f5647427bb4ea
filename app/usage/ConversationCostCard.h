#pragma once
// The costliest conversations of the period, in the report's order, one row each (a row opens its
// conversation), under a caption saying how many there are.
#include "models/UsageReport.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

namespace parlane {

class ConversationCostRow;

class ConversationCostCard : public QWidget {
    Q_OBJECT

public:
    // `now` dates the rows' last use.
    ConversationCostCard(const QList<UsageReport::ByConversation>& conversations, const QDateTime& now,
                         QWidget* parent = nullptr);

    QList<ConversationCostRow*> rows() const { return m_rows; }

    // "les 5 plus coûteuses de la période · clic pour ouvrir".
    static QString caption(qsizetype count);

signals:
    // A row was clicked: open conversation `id`.
    void openRequested(const QString& id);

private:
    QList<ConversationCostRow*> m_rows;
};

} // namespace parlane

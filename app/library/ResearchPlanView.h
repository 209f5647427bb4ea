#pragma once
// The research plan inside its card: the sub-questions (numbered from 1), the web queries and the
// evidence sought (bulleted), each list shown only when it has items, under its caption. Items are
// selectable plain text. A new plan rebuilds the lists; an equal one changes nothing. Main thread only.
#include "models/ResearchPlan.h"

#include <QWidget>

class QVBoxLayout;

namespace parlane {

class ResearchPlanView : public QWidget {
    Q_OBJECT

public:
    explicit ResearchPlanView(QWidget* parent = nullptr);

    const ResearchPlan& plan() const { return m_plan; }
    void setPlan(const ResearchPlan& plan);

    // The captions of the lists shown, in order (for tests).
    QStringList listTitles() const;

private:
    void addList(const QString& title, const QStringList& items, bool numbered);

    ResearchPlan m_plan;
    QVBoxLayout* m_column;
    QList<QWidget*> m_lists;
    bool m_built = false;
};

} // namespace parlane

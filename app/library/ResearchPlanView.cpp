/*
 * Shows a research plan as up to three captioned lists: sub-questions, web queries and evidence
 * sought. `setPlan` rebuilds them all when the plan differs from the one shown, and `addList`
 * creates the widgets and records them in `m_lists`, which is what the next rebuild deletes.
 */
#include "library/ResearchPlanView.h"

#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/TokenLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace parlane {

namespace {

QFont researchPlanViewCaptionFont() {
    return DesignTokens::uiFont(11, QFont::DemiBold);
}

} // namespace

ResearchPlanView::ResearchPlanView(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("research-plan"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
}

void ResearchPlanView::setPlan(const ResearchPlan& plan) {
    // `m_built` lets the first call through even when the plan equals the default-constructed
    // `m_plan`.
    if (m_built && plan == m_plan) {
        return;
    }
    m_plan = plan;
    m_built = true;
    for (QWidget* list : std::as_const(m_lists)) {
        // Deleting a widget also takes it out of the column layout and destroys its children, so
        // the rows inside a list need no separate cleanup.
        delete list;
    }
    m_lists.clear();
    addList(QStringLiteral("Sous-questions"), plan.subquestions, true);
    addList(QStringLiteral("Requêtes web"), plan.queries, false);
    addList(QStringLiteral("Preuves recherchées"), plan.evidenceNeeded, false);
}

// An empty list adds nothing, not even its caption. Otherwise two entries go into `m_lists`, the
// caption and then the container of the rows.
void ResearchPlanView::addList(const QString& title, const QStringList& items, bool numbered) {
    if (items.isEmpty()) {
        return;
    }
    auto* caption = new TokenLabel(ColorRole::text2, researchPlanViewCaptionFont(), this);
    caption->setObjectName(QStringLiteral("research-plan-caption"));
    caption->setPlainText(title);
    m_column->addWidget(caption);
    m_lists.append(caption);

    auto* list = new QWidget(this);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    const QFont& font = DesignTokens::font(FontRole::callout);
    for (qsizetype index = 0; index < items.size(); ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* marker = new FigureLabel(font, ColorRole::text2, list);
        // Numbering starts at 1: index 0 shows "1.". Lists that are not numbered get a bullet.
        marker->setText(numbered ? QString::number(index + 1) + QStringLiteral(".") : QStringLiteral("•"));
        // Aligned to the top so that the marker stays beside the first line when the text wraps.
        row->addWidget(marker, 0, Qt::AlignTop);
        auto* text = new TokenLabel(ColorRole::text, font, list);
        text->setPlainText(items[index]);
        text->setWordWrap(true);
        text->setSelectable(true);
        row->addWidget(text, 1, Qt::AlignTop);
        rows->addLayout(row);
    }
    m_column->addWidget(list);
    m_lists.append(list);
}

QStringList ResearchPlanView::listTitles() const {
    QStringList titles;
    for (QWidget* widget : m_lists) {
        // `m_lists` alternates captions and plain containers; the cast yields null for a
        // container, which leaves the captions in display order.
        if (auto* caption = qobject_cast<TokenLabel*>(widget)) {
            titles.append(caption->text());
        }
    }
    return titles;
}

} // namespace parlane

/*
 * Shows the steps as rows matched to them by position and id. setSteps keeps the leading rows
 * whose ids still agree, deletes the rest, makes the missing ones and then passes every row
 * through update(). After it returns, m_rows has one row per step, in the same order.
 */
#include "panels/LensSteps.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "panels/StateDot.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace parlane {

LensSteps::LensSteps(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(5);
}

QString LensSteps::stateWord(LensAccumulator::Step::State state) {
    switch (state) {
    case LensAccumulator::Step::State::Running:
        return QStringLiteral("en cours");
    case LensAccumulator::Step::State::Done:
        return QStringLiteral("terminé");
    case LensAccumulator::Step::State::Failed:
        break;
    }
    // Failed leaves the switch to reach this return, so a state added without its own case would
    // read as "interrompu" too.
    return QStringLiteral("interrompu");
}

void LensSteps::setSteps(const QList<LensAccumulator::Step>& steps) {
    // Rows past a step whose id changed are made again; the others follow their step.
    qsizetype kept = 0;
    // With rows a, b, c and steps a, x, c, `kept` stops at 1: b and c are deleted, then x and c
    // are made, although c has not changed.
    while (kept < m_rows.size() && kept < steps.size() && m_rows[kept].id == steps[kept].id) {
        ++kept;
    }
    while (m_rows.size() > kept) {
        // Deleting the row's widget deletes its dot and label, which are its children, and removes
        // it from the column.
        delete m_rows.takeLast().widget;
    }
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (i >= m_rows.size()) {
            auto* widget = new QWidget(this);
            auto* line = new QHBoxLayout(widget);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(8);
            auto* dot = new StateDot(steps[i].state, widget);
            auto* label = new ElidedLabel(steps[i].label, 2, widget);
            label->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
            line->addWidget(dot, 0, Qt::AlignVCenter);
            line->addWidget(label, 1);
            m_column->addWidget(widget);
            m_rows.append({steps[i].id, widget, dot, label});
        }
        // New rows need this as well: their label colour and accessible name are set only there.
        update(m_rows[i], steps[i]);
    }
}

// This overload hides QWidget::update inside the class, so a repaint has to be asked for as
// QWidget::update().
void LensSteps::update(Row& row, const LensAccumulator::Step& step) {
    row.dot->setState(step.state);
    row.label->setText(step.label);
    row.label->setColorRole(step.state == LensAccumulator::Step::State::Running ? ColorRole::text
                                                                                : ColorRole::text2);
    row.widget->setAccessibleName(step.label + QStringLiteral(", ") + stateWord(step.state));
}

} // namespace parlane

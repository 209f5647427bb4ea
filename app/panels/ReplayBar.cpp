/*
 * The bar turns clicks into calls on the TimelineModel and reads everything it shows back from
 * that model's cursor. It keeps no replay state of its own: a click changes the model, the model
 * signals the change, and refresh redraws all the controls from the cursor. The scrubber takes
 * part in the same loop, sending seek requests out and receiving its state from refresh.
 */
#include "panels/ReplayBar.h"

#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/IconButton.h"
#include "design/PlainText.h"
#include "panels/ReplayScrubber.h"
#include "panels/TimelineModel.h"
#include "panels/TimelineTexts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace parlane {

// The button actions, the connections and m_model all refer to the caller's model, so the model
// must outlive the bar.
ReplayBar::ReplayBar(TimelineModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_back(new IconButton(QStringLiteral("backward.end.fill"), QStringLiteral("Événement précédent"),
                            IconButton::Role::none, [&model] { model.stepBack(); }))
    , m_play(new IconButton(QStringLiteral("play.fill"), QStringLiteral("Rejouer la conversation"),
                            IconButton::Role::none, [&model] { model.togglePlay(); }))
    , m_forward(new IconButton(QStringLiteral("forward.end.fill"), QStringLiteral("Événement suivant"),
                               IconButton::Role::none, [&model] { model.stepForward(); }))
    , m_position(new FigureLabel(DesignTokens::uiFont(11.5, QFont::Medium), ColorRole::muted))
    , m_speed(new ChipButton(ReplayCursor::label(ReplayCursor::Speed::X1)))
    , m_scrubber(new ReplayScrubber) {
    setObjectName(QStringLiteral("replay-bar"));
    m_play->setObjectName(QStringLiteral("replay-play"));
    m_back->setObjectName(QStringLiteral("replay-back"));
    m_forward->setObjectName(QStringLiteral("replay-forward"));
    m_position->setObjectName(QStringLiteral("replay-position"));
    m_position->setAnimated(true);
    m_speed->setObjectName(QStringLiteral("replay-speed"));
    m_speed->setMinimumWidth(18);
    PlainText::setToolTip(m_speed, QStringLiteral("Vitesse du replay"));
    connect(m_speed, &QAbstractButton::clicked, &model, &TimelineModel::cycleSpeed);
    connect(m_scrubber, &ReplayScrubber::seekRequested, &model, &TimelineModel::seek);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 4, 12, 8);
    column->setSpacing(6);
    // The controls are created without a parent. Adding this row to the column, whose layout
    // belongs to the bar, makes them children of the bar, which then deletes them.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(4);
    controls->addWidget(m_back);
    controls->addWidget(m_play);
    controls->addWidget(m_forward);
    controls->addSpacing(6);
    controls->addStretch(1);
    controls->addWidget(m_position);
    controls->addSpacing(6);
    controls->addWidget(m_speed);
    column->addLayout(controls);
    column->addWidget(m_scrubber);

    // Both signals lead to the same full refresh, so it does not matter which comes first. The
    // direct call after them fills the controls before the model has signalled anything.
    connect(&model, &TimelineModel::cursorChanged, this, &ReplayBar::refresh);
    connect(&model, &TimelineModel::timelineChanged, this, &ReplayBar::refresh);
    refresh();
}

void ReplayBar::refresh() {
    const ReplayCursor& cursor = m_model.cursor();
    m_back->setEnabled(cursor.canStepBack());
    m_play->setEnabled(cursor.count() >= 2);
    m_forward->setEnabled(cursor.canStepForward());
    // Symbol and label name what the next click will do, not the current state, so both must
    // change together.
    if (cursor.isPlaying) {
        m_play->setSystemImage(QStringLiteral("pause.fill"));
        m_play->setLabel(QStringLiteral("Mettre le replay en pause"));
    } else {
        m_play->setSystemImage(QStringLiteral("play.fill"));
        m_play->setLabel(QStringLiteral("Rejouer la conversation"));
    }
    m_position->setText(TimelineTexts::positionText(cursor));
    m_position->setAccessibleName(TimelineTexts::positionAccessibleLabel(cursor));
    m_speed->setLabel(ReplayCursor::label(cursor.speed));
    // The chip stands out only while the speed differs from 1×.
    m_speed->setSelected(cursor.speed != ReplayCursor::Speed::X1);
    m_speed->setAccessibleName(TimelineTexts::speedAccessibleLabel(cursor.speed));
    // The last argument tells a replay that has not started from one at progress 0: the scrubber
    // draws no played part for the first and a short stub for the second.
    m_scrubber->setState(cursor.progress(), cursor.count(), cursor.index.has_value());
}

} // namespace parlane

/*
 * Displays the progress of a research run as a row of labelled phases whose markers change in
 * place. `setProgress` takes the number of completed phases and whether the run is active, derives
 * a state for each index with `stateOf`, and hands it to the matching `Phase` widget. A `Phase`
 * then swaps its marker, font, colour and accessible name. The widgets are created once, from
 * `phases`, so a phase's index is its position in that list.
 */
#include "library/ResearchPhaseTrack.h"

#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QHBoxLayout>
#include <QLabel>

namespace parlane {

namespace {

constexpr int kMarkerSize = 12;

QFont phaseFont(bool current) {
    return DesignTokens::uiFont(11, current ? QFont::DemiBold : QFont::Normal);
}

} // namespace

// One phase: a spinner and a marker image of equal size, of which one is shown at a time, followed
// by the label. The equal size keeps the label from moving sideways when one replaces the other.
class ResearchPhaseTrack::Phase : public QWidget {
public:
    Phase(const QString& label, QWidget* parent)
        : QWidget(parent)
        , m_label(label)
        , m_spinner(new ActivityIndicator(kMarkerSize, this))
        , m_marker(new QLabel(this))
        , m_text(new TokenLabel(ColorRole::text2, phaseFont(false), this)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        m_marker->setFixedSize(kMarkerSize, kMarkerSize);
        row->addWidget(m_spinner, 0, Qt::AlignVCenter);
        row->addWidget(m_marker, 0, Qt::AlignVCenter);
        m_text->setPlainText(label);
        row->addWidget(m_text, 0, Qt::AlignVCenter);
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, [this] { applyMarker(); });
        // `m_state` already starts as `upcoming`, so without `force` the call would return early
        // and leave the spinner, the marker and the accessible name unset.
        setState(PhaseState::upcoming, true);
    }

    PhaseState state() const { return m_state; }

    void setState(PhaseState state, bool force = false) {
        if (state == m_state && !force) {
            return;
        }
        m_state = state;
        setShown(m_spinner, state == PhaseState::current);
        setShown(m_marker, state != PhaseState::current);
        m_text->setFont(phaseFont(state == PhaseState::current));
        m_text->setColorRole(state == PhaseState::upcoming ? ColorRole::text2 : ColorRole::text);
        setAccessibleName(m_label + QStringLiteral("\u00A0: ") + stateText(state));
        applyMarker();
    }

private:
    void applyMarker() {
        // The marker is hidden while the spinner stands in for it, so a token change needs no
        // drawing here. `setState` calls this again when the phase leaves `current`, which picks
        // up the colours valid by then.
        if (m_state == PhaseState::current) {
            return;
        }
        const bool done = m_state == PhaseState::done;
        const QColor color = DesignTokens::shared().color(done ? ColorRole::ok : ColorRole::muted);
        m_marker->setPixmap(
            IconTable::pixmap(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                              kMarkerSize, color, devicePixelRatioF()));
    }

    QString m_label;
    ActivityIndicator* m_spinner;
    QLabel* m_marker;
    TokenLabel* m_text;
    PhaseState m_state = PhaseState::upcoming;
};

const QStringList& ResearchPhaseTrack::phases() {
    static const QStringList labels = {QStringLiteral("Plan"), QStringLiteral("Découverte"),
                                       QStringLiteral("Lecture des sources"), QStringLiteral("Synthèse")};
    return labels;
}

// With 2 completed phases and an active run, indexes 0 and 1 are done, 2 is current and 3 is
// upcoming. If the run is not active, index 2 is upcoming as well. With 4 completed, no index is
// left to be current.
ResearchPhaseTrack::PhaseState ResearchPhaseTrack::stateOf(int index, int completedPhases, bool active) {
    if (index < completedPhases) {
        return PhaseState::done;
    }
    return index == completedPhases && active ? PhaseState::current : PhaseState::upcoming;
}

QString ResearchPhaseTrack::stateText(PhaseState state) {
    switch (state) {
    case PhaseState::done:
        return QStringLiteral("terminé");
    case PhaseState::current:
        return QStringLiteral("en cours");
    case PhaseState::upcoming:
        return QStringLiteral("à venir");
    }
    // Reached only for a value outside the enumerators. Having no `default` lets the compiler warn
    // when a new state is not handled above.
    return {};
}

ResearchPhaseTrack::ResearchPhaseTrack(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("research-phases"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    for (const QString& label : phases()) {
        auto* phase = new Phase(label, this);
        m_phases.append(phase);
        row->addWidget(phase, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    // Passes the early return in `setProgress` because `m_completed` starts at -1, a count that
    // differs from 0.
    setProgress(0, false);
}

void ResearchPhaseTrack::setProgress(int completedPhases, bool active) {
    if (completedPhases == m_completed && active == m_active) {
        return;
    }
    m_completed = completedPhases;
    m_active = active;
    for (int index = 0; index < m_phases.size(); ++index) {
        m_phases[index]->setState(stateOf(index, completedPhases, active));
    }
}

// `index` must be in range, as `at` asserts it in debug builds. `phase` below is tolerant instead
// and returns null for an index outside the list.
ResearchPhaseTrack::PhaseState ResearchPhaseTrack::phaseState(int index) const {
    return m_phases.at(index)->state();
}

QWidget* ResearchPhaseTrack::phase(int index) const {
    return m_phases.value(index);
}

} // namespace parlane

#pragma once
// The track of a research run's four phases ("Plan", "Découverte", "Lecture des sources",
// "Synthèse"), each with its marker: a check mark once done, a small spinner on the current phase of a
// run that is followed and still runs, an empty circle while to come. The phases are updated in place.
// Each reads as one accessible element, "Plan : terminé". Main thread only.
#include <QList>
#include <QString>
#include <QWidget>

namespace parlane {

class ResearchPhaseTrack : public QWidget {
    Q_OBJECT

public:
    enum class PhaseState { done, current, upcoming };

    // The four phase labels, in order.
    static const QStringList& phases();
    // The state of phase `index` (from 0) for a run with `completedPhases` phases done.
    static PhaseState stateOf(int index, int completedPhases, bool active);
    // "terminé", "en cours", "à venir".
    static QString stateText(PhaseState state);

    explicit ResearchPhaseTrack(QWidget* parent = nullptr);

    void setProgress(int completedPhases, bool active);
    PhaseState phaseState(int index) const;
    // The element of phase `index` (its accessible name tells the phase and its state).
    QWidget* phase(int index) const;

private:
    class Phase;

    QList<Phase*> m_phases;
    int m_completed = -1;
    bool m_active = false;
};

} // namespace parlane

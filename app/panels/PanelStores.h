#pragma once
// The models of one side panel's tabs, created with the panel and kept as long as it lives, so a tab
// left and opened again finds its model as it was: the context inspector's, the timeline's, the lenses'
// and the branches'. Main thread only (deleted with its owner there). A new chat screen makes
// new stores: the old ones, with a running lens's stream, go with the old screen.
#include <QObject>

namespace parlane {

class BranchesModel;
class Clock;
class ContextInspectorModel;
class LensModel;
class TimelineModel;

class PanelStores final : public QObject {
    Q_OBJECT

public:
    // `clock` drives the models' waits.
    explicit PanelStores(Clock& clock, QObject* parent = nullptr);

    ContextInspectorModel& inspector() const { return *m_inspector; }
    LensModel& lens() const { return *m_lens; }
    TimelineModel& timeline() const { return *m_timeline; }
    BranchesModel& branches() const { return *m_branches; }

private:
    ContextInspectorModel* m_inspector;
    LensModel* m_lens;
    TimelineModel* m_timeline;
    BranchesModel* m_branches;
};

} // namespace parlane

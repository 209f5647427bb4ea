#pragma once
// The models of one side panel's tabs, created with the panel and kept as long as it lives, so a tab
// left and opened again finds its model as it was. Only the tabs that exist have a model: today the
// context inspector. Main thread only (deleted with its owner there).
#include <QObject>

namespace parlane {

class ContextInspectorModel;

class PanelStores final : public QObject {
    Q_OBJECT

public:
    explicit PanelStores(QObject* parent = nullptr);

    ContextInspectorModel& inspector() const { return *m_inspector; }

private:
    ContextInspectorModel* m_inspector;
};

} // namespace parlane

#pragma once
// The research screen's list of runs as rows keyed by run id, each with the model's name to show. A new
// list with the same ids in the same order changes only the rows that changed, so the scroll stays
// put. The opened run (`selectedId`) is a role of its own: the highlight follows the opened run, not
// the last click. Rows are disabled while a run is followed. Main thread only.
#include "models/ResearchRun.h"

#include <QAbstractListModel>

#include <functional>
#include <optional>

namespace parlane {

class ResearchRunListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, RunRole, ModelNameRole, SelectedRole };
    // The name shown for a model id.
    using ModelName = std::function<QString(const QString& modelId)>;

    explicit ResearchRunListModel(ModelName modelName, QObject* parent = nullptr);

    void setRuns(const QList<ResearchRun>& runs);
    const QList<ResearchRun>& runs() const { return m_runs; }
    void setSelectedId(const std::optional<QString>& id);
    void setRowsEnabled(bool enabled);
    bool rowsEnabled() const { return m_enabled; }
    // The model names changed (a new catalogue): every row is drawn again.
    void refreshNames();
    // The row of `id`, or -1.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void changedAll();

    ModelName m_modelName;
    QList<ResearchRun> m_runs;
    std::optional<QString> m_selectedId;
    bool m_enabled = true;
};

} // namespace parlane

Q_DECLARE_METATYPE(parlane::ResearchRun)

#pragma once
// The projects screen's list as rows keyed by project id. A new list with the same ids in the same
// order changes only the rows whose project changed, so the selection and the scroll stay put.
#include "models/Project.h"

#include <QAbstractListModel>

namespace parlane {

class ProjectListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, ProjectRole };

    using QAbstractListModel::QAbstractListModel;

    void setProjects(const QList<Project>& projects);
    const QList<Project>& projects() const { return m_projects; }
    // The row of `id`, or -1.
    int rowOf(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Project> m_projects;
};

} // namespace parlane

Q_DECLARE_METATYPE(parlane::Project)

/*
 * Serves a list of projects to Qt views and updates it with as little disturbance as it can.
 * setProjects() compares the new list with the held one, then either resets the model or reports
 * single rows, and data() reads from the held list.
 */
#include "library/ProjectListModel.h"

#include "library/ProjectTexts.h"

namespace parlane {

void ProjectListModel::setProjects(const QList<Project>& projects) {
    // The sizes are compared first, as std::equal would otherwise read past the end of a shorter
    // held list.
    const bool sameRows = projects.size() == m_projects.size() &&
                          std::equal(projects.begin(), projects.end(), m_projects.begin(),
                                     [](const Project& a, const Project& b) { return a.id == b.id; });
    // From A, B, C to B, A, C the ids differ by position and the model resets, which costs views
    // their selection. From A, B, C with only B edited, row 1 alone is reported and the selection
    // stays.
    if (!sameRows) {
        beginResetModel();
        m_projects = projects;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < projects.size(); ++row) {
        if (!(projects.at(row) == m_projects.at(row))) {
            // Stored before the signal, since views read the row back through data().
            m_projects[row] = projects.at(row);
            emit dataChanged(index(int(row)), index(int(row)));
        }
    }
}

int ProjectListModel::rowOf(const QString& id) const {
    for (qsizetype row = 0; row < m_projects.size(); ++row) {
        if (m_projects.at(row).id == id) {
            return int(row);
        }
    }
    return -1;
}

int ProjectListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a project, which has no children.
    return parent.isValid() ? 0 : int(m_projects.size());
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_projects.size()) {
        return {};
    }
    const Project& project = m_projects.at(index.row());
    switch (role) {
    case IdRole:
        return project.id;
    case ProjectRole:
        return QVariant::fromValue(project);
    case Qt::DisplayRole:
        return project.name;
    case Qt::AccessibleTextRole: {
        // The row reads as one element: name, description, counts.
        QStringList parts{project.name};
        if (project.description && !project.description->isEmpty()) {
            parts.append(*project.description);
        }
        parts.append(ProjectTexts::countsLine(project));
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

} // namespace parlane

/*
 * Serves a flat list of research runs to a Qt view and reports a change as narrowly as the ids
 * allow. `setRuns` stores the list and `data` answers from it by role, so a row's run, model name
 * and selection are read through one index. The selected id and the enabled flag are kept beside
 * the list and outlive a `setRuns`; their setters announce the affected rows themselves.
 */
#include "library/ResearchRunListModel.h"

#include "library/ResearchRunRow.h"

#include <QDateTime>

namespace parlane {

ResearchRunListModel::ResearchRunListModel(ModelName modelName, QObject* parent)
    : QAbstractListModel(parent)
    , m_modelName(std::move(modelName)) {}

// With a, b stored, a new a, b whose b differs announces row 1 alone, while b, a or a, b, c resets
// the model. The sizes are compared first because `std::equal` is given no end for the second
// list.
void ResearchRunListModel::setRuns(const QList<ResearchRun>& runs) {
    const bool sameRows = runs.size() == m_runs.size() &&
                          std::equal(runs.begin(), runs.end(), m_runs.begin(),
                                     [](const ResearchRun& a, const ResearchRun& b) { return a.id == b.id; });
    if (!sameRows) {
        beginResetModel();
        m_runs = runs;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < runs.size(); ++row) {
        if (!(runs.at(row) == m_runs.at(row))) {
            m_runs[row] = runs.at(row);
            emit dataChanged(index(int(row)), index(int(row)));
        }
    }
}

// An id without a row is stored all the same: `rowOf` gives -1, nothing is announced, and the row
// reads as selected once `setRuns` brings it in.
void ResearchRunListModel::setSelectedId(const std::optional<QString>& id) {
    if (id == m_selectedId) {
        return;
    }
    const int before = m_selectedId ? rowOf(*m_selectedId) : -1;
    m_selectedId = id;
    const int after = id ? rowOf(*id) : -1;
    for (const int row : {before, after}) {
        if (row >= 0) {
            emit dataChanged(index(row), index(row), {SelectedRole});
        }
    }
}

void ResearchRunListModel::setRowsEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    changedAll();
}

void ResearchRunListModel::refreshNames() {
    changedAll();
}

void ResearchRunListModel::changedAll() {
    // An empty list has no last row: the range would end at index -1.
    if (!m_runs.isEmpty()) {
        emit dataChanged(index(0), index(int(m_runs.size()) - 1));
    }
}

int ResearchRunListModel::rowOf(const QString& id) const {
    for (qsizetype row = 0; row < m_runs.size(); ++row) {
        if (m_runs.at(row).id == id) {
            return int(row);
        }
    }
    return -1;
}

int ResearchRunListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_runs.size());
}

QVariant ResearchRunListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_runs.size()) {
        return {};
    }
    const ResearchRun& run = m_runs.at(index.row());
    switch (role) {
    case IdRole:
        return run.id;
    case RunRole:
        return QVariant::fromValue(run);
    case ModelNameRole:
        return m_modelName(run.modelId);
    case SelectedRole:
        return m_selectedId == run.id;
    case Qt::DisplayRole:
        return run.question;
    case Qt::AccessibleTextRole:
        return ResearchRunRow::accessibleText(run, m_modelName(run.modelId), QDateTime::currentDateTimeUtc());
    default:
        return {};
    }
}

Qt::ItemFlags ResearchRunListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return m_enabled ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace parlane

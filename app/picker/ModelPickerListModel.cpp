/*
 * Flattens the groups into two linked indexes: m_rows answers the view's questions by list row,
 * and m_walk leads from a keyboard position to its row. setGroups rebuilds both inside a model
 * reset, while the setters for marks and highlight leave the rows alone and announce a repaint
 * through dataChanged. The highlight has a meaning only against the current m_walk, so it must be
 * worked out again whenever the rows are rebuilt.
 */
#include "picker/ModelPickerListModel.h"

#include "design/ModelIdentity.h"

#include <algorithm>

namespace parlane {

ModelPickerListModel::ModelPickerListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void ModelPickerListModel::setGroups(QList<ModelPickerGroup> groups) {
    // Where the highlight lands in the new list: the same position when it still holds the same
    // model (a repaint after a flag change), else that model's first position, else nowhere.
    std::optional<QString> highlightedId;
    // The id is taken before the groups are replaced, since afterwards the old position may point
    // at another model or past the end.
    if (const auto model = highlightedModel()) {
        highlightedId = model->id;
    }
    const std::optional<qsizetype> oldPosition = m_highlight;

    // Groups, rows and highlight change together between the two reset calls, so a view that reads
    // again at the end finds them in agreement.
    beginResetModel();
    m_groups = std::move(groups);
    rebuildRows();
    m_highlight.reset();
    if (highlightedId) {
        if (oldPosition && *oldPosition < walkCount() && walkModel(*oldPosition).id == *highlightedId) {
            m_highlight = oldPosition;
        } else {
            for (qsizetype position = 0; position < walkCount(); ++position) {
                if (walkModel(position).id == *highlightedId) {
                    m_highlight = position;
                    break;
                }
            }
        }
    }
    endResetModel();
    // Sent after the reset, when a receiver can already look up the row it is given among the new
    // ones.
    if (m_highlight != oldPosition) {
        emit highlightChanged(m_highlight ? rowOfWalkPosition(*m_highlight) : -1);
    }
}

// Two groups of 2 and 1 models give rows header 0, models 1 and 2, header 3, model 4, and the walk
// list {1, 2, 4}.
void ModelPickerListModel::rebuildRows() {
    m_rows.clear();
    m_walk.clear();
    for (int group = 0; group < m_groups.size(); ++group) {
        m_rows.push_back(Row{Kind::header, group, -1, -1});
        for (int index = 0; index < m_groups[group].models.size(); ++index) {
            // The size of m_rows is the index the next row will get, so this line has to come
            // before that row is added; the row then records its walk position as the new size of
            // m_walk less one.
            m_walk.push_back(int(m_rows.size()));
            m_rows.push_back(Row{Kind::model, group, index, int(m_walk.size()) - 1});
        }
    }
}

void ModelPickerListModel::setSelection(const std::optional<QString>& modelId) {
    if (modelId != m_selection) {
        m_selection = modelId;
        refreshModelRows();
    }
}

void ModelPickerListModel::setDefaultModel(const std::optional<QString>& modelId) {
    if (modelId != m_defaultModel) {
        m_defaultModel = modelId;
        refreshModelRows();
    }
}

void ModelPickerListModel::setDock(const QStringList& dock) {
    // Compared as sets: a dock that is merely reordered causes no repaint, as a row shows only
    // whether its model is in it.
    const QSet<QString> ids(dock.cbegin(), dock.cend());
    if (ids != m_dock) {
        m_dock = ids;
        refreshModelRows();
    }
}

void ModelPickerListModel::setMatchTokens(const QStringList& tokens) {
    if (tokens != m_matchTokens) {
        m_matchTokens = tokens;
        refreshModelRows();
    }
}

// `position` must lie in 0 to walkCount() - 1; nothing checks it here. The dereference relies on
// m_walk holding model rows only. The reference points into m_groups and ends with the next
// setGroups.
const AIModel& ModelPickerListModel::walkModel(qsizetype position) const {
    return *modelAt(rowOfWalkPosition(position));
}

std::optional<AIModel> ModelPickerListModel::highlightedModel() const {
    if (!m_highlight) {
        return std::nullopt;
    }
    return walkModel(*m_highlight);
}

void ModelPickerListModel::clearHighlight() {
    setHighlight(std::nullopt);
}

void ModelPickerListModel::moveHighlight(int step) {
    if (m_walk.empty()) {
        return;
    }
    const qsizetype last = walkCount() - 1;
    if (!m_highlight) {
        setHighlight(step > 0 ? 0 : last);
        return;
    }
    // Held at the ends, not wrapped: with 5 models, position 3 and step +4 give 4. A step that
    // changes nothing ends in setHighlight without a signal.
    setHighlight(std::clamp<qsizetype>(*m_highlight + step, 0, last));
}

std::optional<AIModel> ModelPickerListModel::modelToChoose() const {
    if (m_walk.empty()) {
        return std::nullopt;
    }
    return walkModel(m_highlight.value_or(0));
}

void ModelPickerListModel::setHighlight(std::optional<qsizetype> position) {
    if (position == m_highlight) {
        return;
    }
    const std::optional<qsizetype> previous = m_highlight;
    m_highlight = position;
    // The new position is stored before either row is announced, because a view may ask
    // isHighlighted while dataChanged is being delivered.
    refreshRow(previous);
    refreshRow(position);
    emit highlightChanged(position ? rowOfWalkPosition(*position) : -1);
}

void ModelPickerListModel::refreshRow(std::optional<qsizetype> position) {
    if (position && *position < walkCount()) {
        const QModelIndex changed = index(rowOfWalkPosition(*position));
        emit dataChanged(changed, changed);
    }
}

void ModelPickerListModel::refreshModelRows() {
    // One range covers the list, headers included. Without rows there is no valid first or last
    // index to send.
    if (!m_rows.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1));
    }
}

// Null for a header or a row out of range, which the row facts below use as their test for a model
// row. The pointer holds until the groups are replaced.
const AIModel* ModelPickerListModel::modelAt(int row) const {
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].kind != Kind::model) {
        return nullptr;
    }
    const Row& entry = m_rows[size_t(row)];
    return &m_groups[entry.group].models[entry.indexInGroup];
}

bool ModelPickerListModel::isSelected(int row) const {
    const AIModel* model = modelAt(row);
    return model && m_selection && model->id == *m_selection;
}

bool ModelPickerListModel::isHighlighted(int row) const {
    // modelAt comes before rowAt, which does not check its bounds.
    return m_highlight && modelAt(row) && rowAt(row).walkPosition == *m_highlight;
}

bool ModelPickerListModel::isDefault(int row) const {
    const AIModel* model = modelAt(row);
    return model && m_defaultModel && model->id == *m_defaultModel;
}

bool ModelPickerListModel::isInDock(int row) const {
    const AIModel* model = modelAt(row);
    return model && m_dock.contains(model->id);
}

int ModelPickerListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ModelPickerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    const Row& entry = rowAt(row);
    const AIModel* model = modelAt(row);
    switch (role) {
    case Qt::DisplayRole:
        return model ? model->displayName : groupOfRow(row).title;
    case Qt::AccessibleTextRole:
        if (!model) {
            return groupOfRow(row).title;
        }
        return ModelIdentity(*model, false).accessibilityLabel() +
               (isSelected(row) ? QStringLiteral(", sélectionné") : QString());
    case KindRole:
        return int(entry.kind);
    case GroupIdRole:
        return groupOfRow(row).id;
    case ModelIdRole:
        return model ? QVariant(model->id) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags ModelPickerListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Headers stay enabled but cannot be selected.
    return modelAt(index.row()) ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::ItemIsEnabled;
}

} // namespace parlane

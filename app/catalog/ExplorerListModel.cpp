/*
 * Feeds the explorer's list view with one row per search result and a closing footnote. update()
 * is the way in for new data: it compares the incoming results with the stored ones and picks the
 * smallest announcement that fits, which is changed rows, moved rows or a full reset. store() then
 * replaces the results, the flag sources and the two lookup sets together, and modelAt(),
 * flagsAt() and data() answer from that state. Flags are not stored per row but worked out on
 * demand by flagsFor().
 */
#include "catalog/ExplorerListModel.h"

#include "catalog/CatalogStore.h"
#include "catalog/ExplorerModel.h"

#include <QHash>

#include <optional>
#include <vector>

namespace parlane {

namespace {

// Compares ids only. A model whose other fields changed still counts as the same here, and the
// later pass in update() finds it.
bool sameModelsInOrder(const ModelSearchIndex::Results& left, const ModelSearchIndex::Results& right) {
    if (left.size() != right.size()) {
        return false;
    }
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left.at(i).id != right.at(i).id) {
            return false;
        }
    }
    return true;
}

// Each model's new row when `after` lists the same models as `before` in another order; none when the
// models differ (or an id repeats, which leaves the move ambiguous).
std::optional<std::vector<int>> movedRows(const ModelSearchIndex::Results& before,
                                          const ModelSearchIndex::Results& after) {
    if (before.size() != after.size()) {
        return std::nullopt;
    }
    // Maps each id to its row in `after`, then looks up the old rows in turn: A, B, C becoming C,
    // A, B gives the map C=0, A=1, B=2 and the moves 1, 2, 0.
    QHash<QString, int> newRows;
    newRows.reserve(after.size());
    for (qsizetype row = 0; row < after.size(); ++row) {
        if (newRows.contains(after.at(row).id)) {
            return std::nullopt;
        }
        newRows.insert(after.at(row).id, int(row));
    }
    std::vector<int> moves(size_t(before.size()));
    for (qsizetype row = 0; row < before.size(); ++row) {
        const auto found = newRows.constFind(before.at(row).id);
        if (found == newRows.constEnd()) {
            return std::nullopt;
        }
        moves[size_t(row)] = *found;
    }
    return moves;
}

} // namespace

QString ExplorerListModel::footnoteText() {
    return QStringLiteral(
        "Prix en $ US par million de jetons, tels que publiés (liste vérifiée pour les modèles directs, "
        "catalogue OpenRouter pour les autres). Seuls les modèles de chat disponibles peuvent être choisis "
        "dans une conversation.");
}

ExplorerListModel::ExplorerListModel(QObject* parent)
    : QAbstractListModel(parent) {}

// Membership is read from m_dock and m_compare, not from `sources`, so `sources` must be the value
// last given to store(). The two "full" flags depend on the list sizes alone and are therefore the
// same on every row, including rows already in the list.
ExplorerRowFlags ExplorerListModel::flagsFor(const AIModel& model, const FlagSources& sources) const {
    ExplorerRowFlags flags;
    flags.isDefault = sources.defaultModel && *sources.defaultModel == model.id;
    flags.inDock = m_dock.contains(model.id);
    flags.dockFull = sources.dock.size() >= CatalogStore::dockCapacity;
    flags.compared = m_compare.contains(model.id);
    flags.compareFull = sources.compare.size() >= ExplorerModel::compareLimit;
    return flags;
}

void ExplorerListModel::store(const ModelSearchIndex::Results& results, const FlagSources& sources) {
    m_results = results;
    m_sources = sources;
    // The sets mirror the two lists so that each row's flags need a hash lookup rather than a list
    // scan.
    m_dock = QSet<QString>(sources.dock.begin(), sources.dock.end());
    m_compare = QSet<QString>(sources.compare.begin(), sources.compare.end());
}

void ExplorerListModel::update(const ModelSearchIndex::Results& results, const FlagSources& sources) {
    if (!sameModelsInOrder(m_results, results)) {
        // The same models in a new order (a favourite rises to the top): rows move, the view keeps
        // its place and its keyboard row.
        if (const std::optional<std::vector<int>> moves = movedRows(m_results, results)) {
            // Qt's order for a layout change: announce it, read the persistent indexes, change the
            // data, remap the indexes, then announce the end. The indexes must be read while the
            // old rows still stand.
            emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
            const QModelIndexList before = persistentIndexList();
            QModelIndexList after;
            for (const QModelIndex& index : before) {
                // A move keeps the number of models, so the footnote's row is the same before and
                // after and its index is kept as it is. `moves` has no entry for that row.
                const bool footnote = index.row() >= modelCount();
                after.append(footnote ? index : this->index((*moves)[size_t(index.row())]));
            }
            store(results, sources);
            changePersistentIndexList(before, after);
            emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
            return;
        }
        // The reset makes every persistent index invalid, so attached views lose their current row
        // and selection.
        beginResetModel();
        store(results, sources);
        endResetModel();
        return;
    }
    // The same models in the same order: one pass finds the rows whose model or flags changed (the
    // flags only when their sources did), and only those are announced.
    const bool sameSources = m_sources == sources;
    // The old flags must be taken before store(), because flagsFor() reads the sets that store()
    // replaces.
    std::vector<ExplorerRowFlags> before;
    if (!sameSources) {
        before.reserve(size_t(m_results.size()));
        for (const AIModel& model : m_results) {
            before.push_back(flagsFor(model, m_sources));
        }
    }
    // Holds the old results past store(), so that each model can be compared with its former self.
    const ModelSearchIndex::Results previous = m_results;
    store(results, sources);
    std::vector<bool> changed(size_t(m_results.size()), false);
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        const AIModel& model = m_results.at(i);
        const AIModel& was = previous.at(i);
        // The address test comes first to skip the field by field comparison when both results
        // refer to the same object.
        changed[size_t(i)] = (!sameSources && !(flagsFor(model, m_sources) == before[size_t(i)])) ||
                             (&model != &was && !(model == was));
    }
    announceRows(changed);
}

// Joins neighbouring changed rows into one signal: marks 0, 1, 1, 0, 1 give dataChanged for rows 1
// to 2 and then for row 4. The footnote has no mark, so it is never announced.
void ExplorerListModel::announceRows(const std::vector<bool>& changed) {
    const int count = int(changed.size());
    for (int row = 0; row < count;) {
        if (!changed[size_t(row)]) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < count && changed[size_t(last + 1)]) {
            ++last;
        }
        emit dataChanged(index(row), index(last));
        row = last + 1;
    }
}

// The pointer refers to a model reached through m_results, so callers should not keep it across an
// update().
const AIModel* ExplorerListModel::modelAt(int row) const {
    return row >= 0 && row < modelCount() ? &m_results.at(row) : nullptr;
}

ExplorerRowFlags ExplorerListModel::flagsAt(int row) const {
    const AIModel* model = modelAt(row);
    return model ? flagsFor(*model, m_sources) : ExplorerRowFlags();
}

int ExplorerListModel::rowOf(const QString& id) const {
    for (int row = 0; row < modelCount(); ++row) {
        if (m_results.at(row).id == id) {
            return row;
        }
    }
    return -1;
}

int ExplorerListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no rows below an item, hence 0 for a valid parent. The extra row is the
    // footnote, which is present even with no results.
    return parent.isValid() ? 0 : modelCount() + 1;
}

QVariant ExplorerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    // Answered ahead of the split below, so that model rows return false rather than an empty
    // value.
    if (role == FootnoteRole) {
        return isFootnote(row);
    }
    // The footnote must leave here, since modelAt() returns null for its row and the result is
    // dereferenced below.
    if (isFootnote(row)) {
        return role == Qt::DisplayRole || role == Qt::AccessibleTextRole ? QVariant(footnoteText())
                                                                         : QVariant();
    }
    const AIModel& model = *modelAt(row);
    switch (role) {
    case Qt::DisplayRole:
        return model.displayName;
    case Qt::AccessibleTextRole:
        return ExplorerRow(model, flagsAt(row)).spokenLabel();
    case Qt::AccessibleDescriptionRole:
        return ExplorerRow::spokenHint();
    case ModelIdRole:
        return model.id;
    default:
        return {};
    }
}

} // namespace parlane

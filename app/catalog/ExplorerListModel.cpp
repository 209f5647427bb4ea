#include "catalog/ExplorerListModel.h"

#include "catalog/CatalogStore.h"
#include "catalog/ExplorerModel.h"

#include <vector>

namespace parlane {

namespace {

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

} // namespace

QString ExplorerListModel::footnoteText() {
    return QStringLiteral(
        "Prix en $ US par million de jetons, tels que publiés (liste vérifiée pour les modèles directs, "
        "catalogue OpenRouter pour les autres). Seuls les modèles de chat disponibles peuvent être choisis "
        "dans une conversation.");
}

ExplorerListModel::ExplorerListModel(QObject* parent)
    : QAbstractListModel(parent) {}

ExplorerRowFlags ExplorerListModel::flagsFor(const AIModel& model, const FlagSources& sources) const {
    ExplorerRowFlags flags;
    flags.isDefault = sources.defaultModel && *sources.defaultModel == model.id;
    flags.inDock = m_dock.contains(model.id);
    flags.dockFull = sources.dock.size() >= CatalogStore::dockCapacity;
    flags.compared = m_compare.contains(model.id);
    flags.compareFull = sources.compare.size() >= ExplorerModel::compareLimit;
    return flags;
}

void ExplorerListModel::update(const ModelSearchIndex::Results& results, const FlagSources& sources) {
    if (!sameModelsInOrder(m_results, results)) {
        beginResetModel();
        m_results = results;
        m_sources = sources;
        m_dock = QSet<QString>(sources.dock.begin(), sources.dock.end());
        m_compare = QSet<QString>(sources.compare.begin(), sources.compare.end());
        endResetModel();
        return;
    }
    if (m_results == results && m_sources == sources) {
        return;
    }
    std::vector<ExplorerRowFlags> before;
    before.reserve(size_t(m_results.size()));
    for (const AIModel& model : m_results) {
        before.push_back(flagsFor(model, m_sources));
    }
    const ModelSearchIndex::Results previous = m_results;
    m_results = results;
    m_sources = sources;
    m_dock = QSet<QString>(sources.dock.begin(), sources.dock.end());
    m_compare = QSet<QString>(sources.compare.begin(), sources.compare.end());
    std::vector<bool> changed(size_t(m_results.size()), false);
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        const AIModel& model = m_results.at(i);
        changed[size_t(i)] = !(flagsFor(model, m_sources) == before[size_t(i)]) || !(model == previous.at(i));
    }
    announceRows(changed);
}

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
    return parent.isValid() ? 0 : modelCount() + 1;
}

QVariant ExplorerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const int row = index.row();
    if (role == FootnoteRole) {
        return isFootnote(row);
    }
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

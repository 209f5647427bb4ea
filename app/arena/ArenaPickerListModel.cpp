/*
 * Flattens the picker's sections into one list of caption and model rows, and answers the view's
 * questions about each row. Rows hold pointers to models rather than copies, so the sections are
 * stored first and the rows rebuilt with them inside one model reset. The selection is kept apart
 * as a set of ids, which lets it change without touching the rows and survive a rebuild.
 */
#include "arena/ArenaPickerListModel.h"

#include "design/ModelIdentity.h"

namespace parlane {

ArenaPickerListModel::ArenaPickerListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void ArenaPickerListModel::appendSection(const QString& caption, const QList<AIModel>& models) {
    if (models.isEmpty()) {
        return;
    }
    m_rows.push_back({caption, nullptr});
    for (const AIModel& model : models) {
        // The address outlives this call only because the caller passes a list held in the stored
        // sections; a temporary list would leave the row dangling.
        m_rows.push_back({{}, &model});
    }
}

void ArenaPickerListModel::setSections(ArenaPickerSections sections) {
    beginResetModel();
    // The sections move into the member before any row is made, since the rows point into them.
    m_sections = std::move(sections);
    m_rows.clear();
    // The 3 extra places are for the captions.
    m_rows.reserve(
        size_t(m_sections.favorites.size() + m_sections.recents.size() + m_sections.rest.size() + 3));
    appendSection(QStringLiteral("Favoris"), m_sections.favorites);
    appendSection(QStringLiteral("Récents"), m_sections.recents);
    if (!m_sections.rest.isEmpty() && !m_sections.searching) {
        m_rows.push_back({QStringLiteral("Tout le catalogue"), nullptr});
    }
    for (const AIModel& model : m_sections.rest) {
        m_rows.push_back({{}, &model});
    }
    endResetModel();
}

void ArenaPickerListModel::setSelection(const QStringList& selected, bool full) {
    // Compared as sets, a selection that differs only in order repaints nothing.
    const QSet<QString> chosen(selected.cbegin(), selected.cend());
    if (chosen == m_chosen && full == m_full) {
        return;
    }
    m_chosen = chosen;
    m_full = full;
    // Without rows the last index would be row -1, which is not valid.
    if (!m_rows.empty()) {
        emit dataChanged(index(0), index(rowCount() - 1));
    }
}

bool ArenaPickerListModel::isChosen(int row) const {
    const AIModel* model = modelAt(row);
    return model && m_chosen.contains(model->id);
}

int ArenaPickerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ArenaPickerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
    case KindRole:
        return int(row.model ? Kind::model : Kind::caption);
    case ModelIdRole:
        return row.model ? QVariant(row.model->id) : QVariant();
    case ChosenRole:
        return isChosen(index.row());
    case Qt::DisplayRole:
        return row.model ? row.model->displayName : row.caption;
    case Qt::AccessibleTextRole:
        if (!row.model) {
            return row.caption;
        }
        return ModelIdentity(*row.model, false).accessibilityLabel() +
               (isChosen(index.row()) ? QStringLiteral(", sélectionné") : QString());
    default:
        return {};
    }
}

Qt::ItemFlags ArenaPickerListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || kindAt(index.row()) == Kind::caption) {
        return Qt::NoItemFlags;
    }
    // With six chosen, a seventh model's row loses its enabled flag while the six keep theirs.
    if (m_full && !isChosen(index.row())) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled;
}

} // namespace parlane

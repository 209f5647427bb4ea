/*
 * Flattens a list of palette entries into rows, adding a header row wherever the section changes.
 * setItems replaces the entries and builds both lookup tables in one pass, from row to entry and
 * from entry to row; the other methods only read them. An entry index and a row number therefore
 * differ by the number of headers above.
 */
#include "palette/PaletteListModel.h"

namespace parlane {

PaletteListModel::PaletteListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void PaletteListModel::setItems(QList<PaletteItem> items) {
    beginResetModel();
    m_items = std::move(items);
    m_rows.clear();
    m_rowOfEntry.clear();
    for (int at = 0; at < m_items.size(); ++at) {
        const PaletteItem::Section section = m_items[at].section;
        // Sections must arrive grouped: entries of sections A, A, B give the rows header, 0, 1,
        // header, 2 and m_rowOfEntry {1, 2, 4}. A section that came back later would get a second
        // header.
        if (at == 0 || m_items[at - 1].section != section) {
            m_rows.append(Row{-1, section});
        }
        m_rowOfEntry.append(int(m_rows.size()));
        m_rows.append(Row{at, section});
    }
    endResetModel();
}

int PaletteListModel::rowOfEntry(int index) const {
    return index >= 0 && index < m_rowOfEntry.size() ? m_rowOfEntry[index] : -1;
}

int PaletteListModel::entryAt(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row].entry : -1;
}

const PaletteItem* PaletteListModel::item(int row) const {
    const int entry = entryAt(row);
    // The pointer leads into m_items, so it holds only until the next setItems.
    return entry >= 0 ? &m_items[entry] : nullptr;
}

int PaletteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PaletteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row& row = m_rows[index.row()];
    const PaletteItem* entry = row.entry >= 0 ? &m_items[row.entry] : nullptr;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry ? entry->title : rawValue(row.section).toUpper();
    case IsHeaderRole:
        return entry == nullptr;
    case FirstHeaderRole:
        return index.row() == 0;
    case EntryIndexRole:
        return row.entry;
    case SubtitleRole:
        return entry ? entry->subtitle : QString();
    case SymbolRole:
        return entry ? entry->systemImage : QString();
    default:
        return {};
    }
}

Qt::ItemFlags PaletteListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || entryAt(index.row()) < 0) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace parlane

#pragma once
// PaletteListModel: the palette's entries as list rows, with a header row before the first entry of
// each section. Headers are not selectable; the palette's selection is an entry index, mapped to rows
// here. Replaced whole on each new list (the list is short: at most a few dozen entries).
#include "palette/PaletteItem.h"

#include <QAbstractListModel>
#include <QList>

namespace parlane {

class PaletteListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IsHeaderRole = Qt::UserRole + 1, EntryIndexRole, SubtitleRole, SymbolRole, FirstHeaderRole };

    explicit PaletteListModel(QObject* parent = nullptr);

    void setItems(QList<PaletteItem> items);
    const QList<PaletteItem>& items() const { return m_items; }

    // The row of entry `index`, or -1.
    int rowOfEntry(int index) const;
    // The entry shown at `row`, or -1 for a header.
    int entryAt(int row) const;
    const PaletteItem* item(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        int entry = -1; // -1: the header of `section`
        PaletteItem::Section section = PaletteItem::Section::actions;
    };
    QList<PaletteItem> m_items;
    QList<Row> m_rows;
    QList<int> m_rowOfEntry;
};

} // namespace parlane

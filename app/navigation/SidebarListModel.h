#pragma once
// SidebarListModel: the rows of one sidebar's list. Without an active search: the workspace header
// and its eleven library rows (folded away when collapsed), then the conversations under their date
// headers, or one text when there are none. With a search active (the window's text has two
// characters once trimmed): the status line, the offline notice, then the "Conversations" and
// "Messages" hits.
//
// The rows follow the conversation list, the search model and the window's text row by row: after
// every change the new rows are laid beside the old ones by key, and only what differs is removed,
// inserted, moved or repainted. Nothing ever resets the model, so the view keeps its scroll position,
// hover and selection. When the one change since the rows were laid out is a conversation's move
// within date groups that all stay (a new message, a new title), the rows follow the store's move
// directly: only the moved row and the places between its old and new rows are touched. Main thread
// only.
#include "chat/ConversationStore.h"
#include "navigation/SidebarRow.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QTimeZone>

#include <functional>

namespace parlane {

class SearchModel;
class WindowModel;

class SidebarListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // SidebarRow::Kind as an int
        SelectionRole,               // the selection value, or an invalid variant
    };

    SidebarListModel(ConversationStore& conversations, SearchModel& search, WindowModel& window,
                     QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const SidebarRow& rowAt(int row) const { return m_rows.at(row); }
    // The conversation a conversation row shows (an empty one for any other row).
    const Conversation& conversation(const SidebarRow& row) const;
    const QList<SidebarRow>& rows() const { return m_rows; }
    // The row carrying the selection value, or -1.
    int rowOfSelection(const QString& value) const;
    // Whether the results of a search replace the list.
    bool isSearchActive() const;

    bool workspaceExpanded() const { return m_workspaceExpanded; }
    void setWorkspaceExpanded(bool expanded);

    // The conversations a chat of this process is answering in: their rows show the streaming dot.
    // Only the rows whose state changes are repainted.
    void setStreamingConversationIds(const QSet<QString>& ids);
    // Whether a conversation row shows the streaming dot: its summary says so, or a chat does.
    bool isStreaming(const SidebarRow& row) const;

    // The moment the date sections and the rows' dates are computed against (the current time unless a
    // test says).
    QDateTime now() const { return m_now(); }
    void setNow(std::function<QDateTime()> now);
    // The zone the calendar days of the date sections are counted in (the system's unless a test says).
    void setTimeZone(const QTimeZone& zone);
    // Lays the rows out again: the list, the search or the time changed.
    void rebuild();

    // The rows the current state makes, with no view involved.
    QList<SidebarRow> layOut() const;

    // The empty list's text for the loading flag and the filter.
    static QString emptyListText(bool loading, bool filterIsAll);
    static QString noResultsText(const QString& searchText);

signals:
    // Rows are about to be inserted, removed or moved (before the views hear of it)…
    void aboutToShift();
    // …and were: the selection must be looked at again.
    void layoutShifted();

private:
    // The date groups the conversation rows were laid out in: each one's group and count of rows.
    struct Groups {
        ConversationStore::SectionBounds bounds;
        QList<std::pair<int, qsizetype>> counts;
    };
    // The conversation rows, and in `groups` (when given) how they were grouped.
    QList<SidebarRow> conversationRows(Groups* groups) const;
    // Applies the store's last move when it is the one change since the rows were laid out and leaves
    // every date group in place; false when the rows must be laid out again.
    bool followMove();
    // The index in `counts` of the group holding the conversation at `position`, or -1.
    static qsizetype groupAt(qsizetype position, const QList<std::pair<int, qsizetype>>& counts);
    // The row of the conversation at `position` in a list grouped as `counts`.
    int rowOfPosition(qsizetype position, const QList<std::pair<int, qsizetype>>& counts) const;
    QList<SidebarRow> searchRows() const;
    void apply(QList<SidebarRow> rows);
    void repaintChanged(int oldFirst, int newFirst, int count, const QList<SidebarRow>& rows);

    ConversationStore& m_conversations;
    SearchModel& m_search;
    WindowModel& m_window;
    std::function<QDateTime()> m_now;
    QTimeZone m_zone; // looked up once: building it reads the system's zone files
    bool m_workspaceExpanded = true;
    QSet<QString> m_streaming;
    QList<SidebarRow> m_rows;
    Groups m_groups;            // how the conversation rows are grouped (no groups: other rows)
    quint64 m_itemsVersion = 0; // the store's list the rows show
};

} // namespace parlane

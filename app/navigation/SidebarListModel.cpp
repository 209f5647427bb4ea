/*
 * Turns the conversation store or the search's results into one flat list of rows, and tells the
 * view about the smallest change it can find between two layouts. Signals from the store, the
 * search and the window lead to rebuild, which first tries followMove, a shortcut for a single
 * moved conversation, and otherwise lays out every row and hands them to apply. Conversation rows
 * hold a position in the store's list instead of a copy, so positions must be renewed whenever
 * that list changes. m_groups and m_itemsVersion describe the list the present rows came from, and
 * the shortcut depends on them.
 */
#include "navigation/SidebarListModel.h"

#include "chat/ConversationStore.h"
#include "models/MoveElement.h"
#include "navigation/SearchModel.h"
#include "navigation/SidebarRowText.h"
#include "shell/WindowModel.h"

#include <QElapsedTimer>
#include <QTimeZone>

#include <algorithm>

namespace parlane {

namespace {

// Kind and key together identify a row from one layout to the next; apply compares these two and
// leaves the text to the repaint step.
SidebarRow headerRow(const QString& key, const QString& title) {
    SidebarRow row;
    row.kind = SidebarRow::Kind::header;
    row.key = key;
    row.text = title;
    return row;
}

SidebarRow textRow(SidebarRow::Kind kind, const QString& key, const QString& text = {}) {
    SidebarRow row;
    row.kind = kind;
    row.key = key;
    row.text = text;
    return row;
}

// The local time, asked of the system at most four times a second: every row drawn reads it (a
// pulsing dot redraws its row 60 times a second), each asking reads the time zone's file, and the
// list shows minutes at the finest.
QDateTime recentLocalTime() {
    static QDateTime read;
    static QElapsedTimer age;
    // A timer that was not started is invalid, so the first call reads the clock; later calls may
    // return a time up to 250 ms old.
    if (!age.isValid() || age.hasExpired(250)) {
        read = QDateTime::currentDateTime();
        age.start();
    }
    return read;
}

} // namespace

SidebarListModel::SidebarListModel(ConversationStore& conversations, SearchModel& search, WindowModel& window,
                                   QObject* parent)
    : QAbstractListModel(parent)
    , m_conversations(conversations)
    , m_search(search)
    , m_window(window)
    , m_now(recentLocalTime)
    , m_zone(QTimeZone::systemTimeZone()) {
    // No reset signals are needed, as no view can be attached yet. When a search is active
    // m_groups stays empty, which keeps followMove from running on search rows.
    m_rows = isSearchActive() ? searchRows() : conversationRows(&m_groups);
    m_itemsVersion = conversations.itemsVersion();
    connect(&conversations, &ConversationStore::itemsChanged, this, &SidebarListModel::rebuild);
    connect(&conversations, &ConversationStore::isLoadingChanged, this, &SidebarListModel::rebuild);
    connect(&conversations, &ConversationStore::filterChanged, this, &SidebarListModel::rebuild);
    connect(&search, &SearchModel::hitsChanged, this, &SidebarListModel::rebuild);
    connect(&search, &SearchModel::isSearchingChanged, this, &SidebarListModel::rebuild);
    connect(&search, &SearchModel::offlineChanged, this, &SidebarListModel::rebuild);
    connect(&search, &SearchModel::offlineIgnoresFiltersChanged, this, &SidebarListModel::rebuild);
    connect(&window, &WindowModel::searchTextChanged, this, &SidebarListModel::rebuild);
}

int SidebarListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const SidebarRow& row = m_rows.at(index.row());
    const bool isConversation = row.kind == SidebarRow::Kind::conversation;
    switch (role) {
    case Qt::DisplayRole:
        return isConversation ? conversation(row).title : SidebarRowText::title(row);
    case Qt::AccessibleTextRole:
        return isConversation ? SidebarRowText::accessibleText(conversation(row), m_now(), isStreaming(row))
                              : SidebarRowText::title(row);
    case KindRole:
        return int(row.kind);
    case SelectionRole:
        // Rows without a selection value give an invalid QVariant, which a caller can tell apart
        // from an empty string.
        if (const std::optional<QString> value = row.selectionValue()) {
            return *value;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags SidebarListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return Qt::NoItemFlags;
    }
    // Conversations and library screens can be selected. Hits and headers are enabled but not
    // selectable, so they can react to a click without becoming the selection. The remaining
    // kinds, such as status lines, are inert.
    switch (m_rows.at(index.row()).kind) {
    case SidebarRow::Kind::conversation:
    case SidebarRow::Kind::library:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case SidebarRow::Kind::titleHit:
    case SidebarRow::Kind::messageHit:
    case SidebarRow::Kind::header:
        return Qt::ItemIsEnabled;
    default:
        return Qt::NoItemFlags;
    }
}

int SidebarListModel::rowOfSelection(const QString& value) const {
    // The "lib:" prefix decides which kind of row may match; another value is taken as a
    // conversation id. During a search neither kind is listed, so the result is -1.
    const bool library = value.startsWith(QStringLiteral("lib:"));
    for (qsizetype position = 0; position < m_rows.size(); ++position) {
        const SidebarRow& row = m_rows.at(position);
        const bool matches = library ? row.kind == SidebarRow::Kind::library && row.selectionValue() == value
                                     : row.kind == SidebarRow::Kind::conversation && row.key == value;
        if (matches) {
            return int(position);
        }
    }
    return -1;
}

// Returns a reference into the store's list, to be used before that list changes. A row of another
// kind, or a position outside the list, gets a shared empty conversation, so callers need no check
// of their own.
const Conversation& SidebarListModel::conversation(const SidebarRow& row) const {
    static const Conversation none;
    const QList<Conversation>& items = m_conversations.items();
    if (row.kind != SidebarRow::Kind::conversation || row.position < 0 || row.position >= items.size()) {
        return none;
    }
    return items.at(row.position);
}

bool SidebarListModel::isSearchActive() const {
    return SearchModel::searchedText(m_window.searchText()).has_value();
}

void SidebarListModel::setWorkspaceExpanded(bool expanded) {
    if (expanded != m_workspaceExpanded) {
        m_workspaceExpanded = expanded;
        rebuild();
    }
}

void SidebarListModel::setStreamingConversationIds(const QSet<QString>& ids) {
    if (ids == m_streaming) {
        return;
    }
    // The ids that are in one set but not in both: going from {a, b} to {b, c} gives {a, c}, and
    // b's row is not repainted.
    const QSet<QString> changed = (ids - m_streaming) + (m_streaming - ids);
    // Set before the signals go out, since a view answering dataChanged reads isStreaming again.
    m_streaming = ids;
    for (qsizetype position = 0; position < m_rows.size(); ++position) {
        const SidebarRow& row = m_rows.at(position);
        if (row.kind == SidebarRow::Kind::conversation && changed.contains(row.key)) {
            emit dataChanged(index(int(position)), index(int(position)));
        }
    }
}

bool SidebarListModel::isStreaming(const SidebarRow& row) const {
    if (row.kind != SidebarRow::Kind::conversation) {
        return false;
    }
    // The summary first; the chats of this process only when it says nothing is running.
    return conversation(row).streaming || m_streaming.contains(row.key);
}

// The section bounds are computed from the clock, so a new clock can put conversations in other
// groups and the rows are laid out again.
void SidebarListModel::setNow(std::function<QDateTime()> now) {
    m_now = std::move(now);
    rebuild();
}

void SidebarListModel::setTimeZone(const QTimeZone& zone) {
    m_zone = zone;
    rebuild();
}

// Loading wins over the filter: until the load ends, an empty list does not yet mean that there
// are no conversations.
QString SidebarListModel::emptyListText(bool loading, bool filterIsAll) {
    if (loading) {
        return QStringLiteral("Chargement…");
    }
    return filterIsAll ? QStringLiteral("Aucune conversation pour l'instant.")
                       : QStringLiteral("Aucune conversation dans ce filtre.");
}

QString SidebarListModel::noResultsText(const QString& searchText) {
    return QStringLiteral("Aucun résultat pour « ") + searchText + QStringLiteral(" ».");
}

// Lays out the rows afresh without recording their groups, so m_groups goes on describing m_rows.
QList<SidebarRow> SidebarListModel::layOut() const {
    return isSearchActive() ? searchRows() : conversationRows(nullptr);
}

// Lays out the workspace header, its library rows when expanded, then a header and its
// conversations for each section. When groups is given, it also receives the bounds and the size
// of each section, which followMove later uses to work out row numbers without a new layout.
QList<SidebarRow> SidebarListModel::conversationRows(Groups* groups) const {
    const QList<Conversation>& items = m_conversations.items();
    const ConversationStore::SectionBounds bounds = ConversationStore::sectionBounds(m_now(), m_zone);
    const QList<ConversationStore::SectionPositions> sections =
        ConversationStore::sectionPositions(items, bounds);
    if (groups != nullptr) {
        groups->bounds = bounds;
        groups->counts.clear();
        for (const ConversationStore::SectionPositions& section : sections) {
            groups->counts.append({section.group, section.positions.size()});
        }
    }
    QList<SidebarRow> rows;
    // The last 1 leaves room for the line that stands in for an empty list. Collapsed, with
    // sections of 3 and 5 conversations, this reserves 2 + 4 + 6 = 12 places for 11 rows.
    qsizetype count = 1 + (m_workspaceExpanded ? allLibrarySections().size() : 0) + 1;
    for (const ConversationStore::SectionPositions& section : sections) {
        count += 1 + section.positions.size();
    }
    rows.reserve(count);
    rows.append(
        headerRow(QString::fromLatin1(SidebarRow::workspaceKey), QStringLiteral("Espace de travail")));
    if (m_workspaceExpanded) {
        for (const LibrarySection section : allLibrarySections()) {
            SidebarRow row;
            row.kind = SidebarRow::Kind::library;
            row.key = QStringLiteral("lib:") + rawValue(section);
            row.text = title(section);
            row.section = section;
            rows.append(std::move(row));
        }
    }
    if (sections.isEmpty()) {
        rows.append(textRow(
            SidebarRow::Kind::listState, QStringLiteral("state:list"),
            emptyListText(m_conversations.isLoading(), m_conversations.filter() == ConversationFilter::all)));
        return rows;
    }
    for (const ConversationStore::SectionPositions& section : sections) {
        rows.append(headerRow(QStringLiteral("header:") + section.id, section.title));
        for (const qsizetype position : section.positions) {
            const Conversation& conversation = items.at(position);
            SidebarRow row;
            row.kind = SidebarRow::Kind::conversation;
            row.key = conversation.id;
            row.position = position;
            // The row does not hold the conversation itself, so the digest is what shows later
            // that its content has changed.
            row.digest = SidebarRow::digestOf(conversation);
            rows.append(std::move(row));
        }
    }
    return rows;
}

QList<SidebarRow> SidebarListModel::searchRows() const {
    QList<SidebarRow> rows;
    const QList<SearchHit>& hits = m_search.hits();
    // Results already there stay listed while a search runs; the "Recherche…" line appears only
    // when there are none to show.
    if (hits.isEmpty()) {
        rows.append(m_search.isSearching()
                        ? textRow(SidebarRow::Kind::searching, QStringLiteral("state:searching"),
                                  QStringLiteral("Recherche…"))
                        : textRow(SidebarRow::Kind::noResults, QStringLiteral("state:none"),
                                  noResultsText(m_window.searchText())));
    }
    if (m_search.offline()) {
        rows.append(textRow(
            SidebarRow::Kind::offlineNotice, QStringLiteral("state:offline"),
            m_search.offlineIgnoresFilters()
                ? QStringLiteral("Hors ligne : recherche dans le cache local (filtres avancés ignorés)")
                : QStringLiteral("Hors ligne : recherche dans le cache local")));
    }
    // Adds the hits of one sort, in the order the search gave them. The header waits for the first
    // match, so a sort without hits leaves no lone header.
    const auto section = [&](bool titles, const QString& key, const QString& header) {
        bool first = true;
        for (const SearchHit& hit : hits) {
            if ((hit.role == QStringLiteral("title")) != titles) {
                continue;
            }
            if (first) {
                rows.append(headerRow(key, header));
                first = false;
            }
            SidebarRow row;
            row.kind = titles ? SidebarRow::Kind::titleHit : SidebarRow::Kind::messageHit;
            row.key = (titles ? QStringLiteral("title-hit:") : QStringLiteral("message-hit:")) + hit.id;
            row.hit = hit;
            rows.append(std::move(row));
        }
    };
    section(true, QStringLiteral("header:titles"), QStringLiteral("Conversations"));
    section(false, QStringLiteral("header:messages"), QStringLiteral("Messages"));
    return rows;
}

// followMove leaves everything untouched when it returns false, so the full layout can start from
// the old rows. During a search the new groups stay empty, and the next change to the store then
// takes the full path too.
void SidebarListModel::rebuild() {
    if (followMove()) {
        return;
    }
    Groups groups;
    apply(isSearchActive() ? searchRows() : conversationRows(&groups));
    m_groups = std::move(groups);
    m_itemsVersion = m_conversations.itemsVersion();
}

// Reads the counts as consecutive runs of positions and returns an index into that list, not the
// group's own number. With counts of 2 and 3, position 1 gives 0, position 2 gives 1, and position
// 5 or a negative one gives -1.
qsizetype SidebarListModel::groupAt(qsizetype position, const QList<std::pair<int, qsizetype>>& counts) {
    qsizetype first = 0;
    for (qsizetype index = 0; index < counts.size(); ++index) {
        first += counts.at(index).second;
        if (position >= 0 && position < first) {
            return index;
        }
    }
    return -1;
}

int SidebarListModel::rowOfPosition(qsizetype position,
                                    const QList<std::pair<int, qsizetype>>& counts) const {
    // The workspace header, its library rows, then one header per group up to the position's own.
    const qsizetype group = groupAt(position, counts);
    const qsizetype head = 1 + (m_workspaceExpanded ? allLibrarySections().size() : 0);
    // Collapsed, with counts of 2 and 3, position 3 lies in the second group: 1 + 1 + 1 + 3 = row
    // 6, after the workspace header, two section headers and three conversations.
    return group < 0 ? -1 : int(head + group + 1 + position);
}

// Applies a single move to the rows without a full layout. Every check comes before the first
// change to the model, so returning false at any of them leaves rows, groups and version as they
// were.
bool SidebarListModel::followMove() {
    const ConversationStore::ItemMove& move = m_conversations.lastMove();
    const quint64 version = m_conversations.itemsVersion();
    // The rows must be exactly one version behind, and that version must be the recorded move.
    // Rows laid out from version 7 can follow a move to 8; if the store is already at 9, a change
    // in between would be missed.
    if (m_groups.counts.isEmpty() || move.version != version || version != m_itemsVersion + 1 ||
        isSearchActive()) {
        return false;
    }
    const ConversationStore::SectionBounds bounds = ConversationStore::sectionBounds(m_now(), m_zone);
    const QList<Conversation>& items = m_conversations.items();
    if (bounds != m_groups.bounds || move.to < 0 || move.to >= items.size()) {
        return false; // a new day moves other rows between the groups too
    }
    // The groups after the move: the conversation leaves its group for its new one, and every group
    // must still be listed, none added.
    QList<std::pair<int, qsizetype>> counts = m_groups.counts;
    // move.from counts in the list before the move, so it is looked up in the old counts; move.to
    // belongs to the new list.
    const qsizetype oldGroup = groupAt(move.from, counts);
    const int group = ConversationStore::sectionGroup(items.at(move.to), bounds);
    const auto listed =
        std::find_if(counts.cbegin(), counts.cend(),
                     [group](const std::pair<int, qsizetype>& each) { return each.first == group; });
    const qsizetype newGroup = listed == counts.cend() ? -1 : listed - counts.cbegin();
    // A group whose sole conversation leaves would lose its header, and a group not yet listed
    // would need one. Both change more than one row, so they go to the full layout.
    if (oldGroup < 0 || newGroup < 0 || (oldGroup != newGroup && counts.at(oldGroup).second == 1)) {
        return false;
    }
    --counts[oldGroup].second;
    ++counts[newGroup].second;
    // Each row is worked out with the counts of its own time. Collapsed, with counts of 2 and 3, a
    // move from position 3 to 0 into the first group makes them 3 and 2, and row 6 becomes row 2.
    const int oldRow = rowOfPosition(move.from, m_groups.counts);
    const int newRow = rowOfPosition(move.to, counts);
    // The first test also rules out a newRow of -1, as newGroup is known to be valid here.
    if (groupAt(move.to, counts) != newGroup || m_rows.at(oldRow).kind != SidebarRow::Kind::conversation ||
        m_rows.at(oldRow).key != items.at(move.to).id) {
        return false; // not the list these rows were laid out from
    }

    // Recorded so that the next move, one version later, can be followed in its turn.
    m_itemsVersion = version;
    m_groups.counts = std::move(counts);
    if (newRow != oldRow) {
        emit aboutToShift();
        // Qt wants the row before which the moved one lands, counted while it is still in its old
        // place. Going down from 2 to 5 therefore passes 6, while going up from 6 to 2 passes 2.
        beginMoveRows({}, oldRow, oldRow, {}, newRow > oldRow ? newRow + 1 : newRow);
        moveElement(m_rows, oldRow, newRow);
        endMoveRows();
    }
    // The conversations between the two places moved by one in the list.
    const qsizetype low = std::min(move.from, move.to);
    const qsizetype high = std::max(move.from, move.to);
    // position advances on conversation rows alone, so headers in between are stepped over. After
    // the move from position 3 to 0 above, rows 2, 3 and 4 take positions 0, 1 and 2, row 5 is a
    // header, and row 6 takes 3.
    for (qsizetype row = rowOfPosition(low, m_groups.counts), position = low; position <= high; ++row) {
        SidebarRow& each = m_rows[row];
        if (each.kind == SidebarRow::Kind::conversation) {
            each.position = position++;
        }
    }
    // Checked even when the row stayed in place: the conversation may keep its position and still
    // have new content.
    const size_t digest = SidebarRow::digestOf(items.at(move.to));
    if (m_rows.at(newRow).digest != digest) {
        m_rows[newRow].digest = digest;
        emit dataChanged(index(newRow), index(newRow));
    }
    if (newRow != oldRow) {
        emit layoutShifted();
    }
    return true;
}

// Brings m_rows to the new layout in two stages. Rows are first matched by identity, and what
// differs between the common start and the common end is moved, removed or inserted; then rows
// that kept their identity but look different are repainted. This lets the view keep its state for
// the rows that stay.
void SidebarListModel::apply(QList<SidebarRow> rows) {
    const int oldCount = int(m_rows.size());
    const int newCount = int(rows.size());
    const auto same = [](const SidebarRow& a, const SidebarRow& b) {
        return a.kind == b.kind && a.key == b.key;
    };
    int prefix = 0;
    while (prefix < oldCount && prefix < newCount && same(m_rows.at(prefix), rows.at(prefix))) {
        ++prefix;
    }
    int suffix = 0;
    // The limits keep the common end from overlapping the common start. From a b c d to a c d,
    // prefix is 1 and suffix 2, which leaves one old row, b, and no new one.
    while (suffix < oldCount - prefix && suffix < newCount - prefix &&
           same(m_rows.at(oldCount - 1 - suffix), rows.at(newCount - 1 - suffix))) {
        ++suffix;
    }
    const int oldMiddle = oldCount - prefix - suffix;
    const int newMiddle = newCount - prefix - suffix;
    const auto sameKeys = [&](int oldFirst, int newFirst, int count) {
        for (int offset = 0; offset < count; ++offset) {
            if (!same(m_rows.at(oldFirst + offset), rows.at(newFirst + offset))) {
                return false;
            }
        }
        return true;
    };
    // The last row of the old middle part; the move tests use it for both lists, as they require
    // middles of equal size.
    const int last = prefix + oldMiddle - 1;
    if (oldMiddle > 0 || newMiddle > 0) {
        emit aboutToShift();
    }
    // Old b c d against new c d b: the first old row is the last new one, and the others keep
    // their order one place higher. Telling the view of a move, not of a removal and an insertion,
    // lets its persistent indexes, the selection among them, follow the row.
    if (oldMiddle == newMiddle && oldMiddle >= 2 && same(m_rows.at(prefix), rows.at(last)) &&
        sameKeys(prefix + 1, prefix, oldMiddle - 1)) {
        // One row went down (a conversation that lost its pin, say).
        beginMoveRows({}, prefix, prefix, {}, last + 1);
        m_rows.move(prefix, last);
        endMoveRows();
    } else if (oldMiddle == newMiddle && oldMiddle >= 2 && same(m_rows.at(last), rows.at(prefix)) &&
               sameKeys(prefix, prefix + 1, oldMiddle - 1)) {
        // One row went up (a conversation with a new message).
        beginMoveRows({}, last, last, {}, prefix);
        // The mirror case, old b c d against new d b c. A swap of two neighbours fits both tests
        // and is taken by the first.
        m_rows.move(last, prefix);
        endMoveRows();
    } else if (oldMiddle > 0 || newMiddle > 0) {
        // Anything else replaces the whole middle part, removal first, so that both steps can use
        // prefix as their place.
        if (oldMiddle > 0) {
            beginRemoveRows({}, prefix, prefix + oldMiddle - 1);
            m_rows.remove(prefix, oldMiddle);
            endRemoveRows();
        }
        if (newMiddle > 0) {
            beginInsertRows({}, prefix, prefix + newMiddle - 1);
            // Blank rows open the gap and are filled before endInsertRows, because the view may
            // read them as soon as that call announces them. The same index serves both lists,
            // since they agree up to prefix.
            m_rows.insert(prefix, newMiddle, SidebarRow());
            for (int offset = 0; offset < newMiddle; ++offset) {
                m_rows[prefix + offset] = rows.at(prefix + offset);
            }
            endInsertRows();
        }
    }
    // Same rows in the same places now; repaint those that look different.
    QList<std::pair<int, int>> changed;
    for (int position = 0; position < newCount; ++position) {
        if (m_rows.at(position).drawsLike(rows.at(position))) {
            continue;
        }
        // Neighbouring changes are joined to send fewer signals: rows 3, 4, 5 and 9 become the
        // ranges 3 to 5 and 9 to 9.
        if (!changed.isEmpty() && changed.last().second == position - 1) {
            changed.last().second = position;
        } else {
            changed.append({position, position});
        }
    }
    // Taken over even when nothing needs repainting, as conversation positions may have changed
    // under the same keys. It comes before the signals so that the view reads the new values.
    m_rows = std::move(rows);
    for (const auto& [first, lastChanged] : changed) {
        emit dataChanged(index(first), index(lastChanged));
    }
    // Matches the condition for aboutToShift, so the two signals come in pairs, and this one
    // follows once the rows are final.
    if (oldMiddle > 0 || newMiddle > 0) {
        emit layoutShifted();
    }
}

} // namespace parlane

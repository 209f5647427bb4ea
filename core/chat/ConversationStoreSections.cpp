// ConversationStore: the sidebar's date groups.
#include "chat/ConversationStore.h"

#include <array>

namespace parlane {

QList<ConversationStore::Section> ConversationStore::sections(const QDateTime& now,
                                                              const QTimeZone& zone) const {
    return sections(m_items, now, zone);
}

// Turns the positions from sectionPositions into copies of the conversations. The positions index
// `items`, so both steps must use the same, unchanged list.
QList<ConversationStore::Section> ConversationStore::sections(const QList<Conversation>& items,
                                                              const QDateTime& now, const QTimeZone& zone) {
    QList<Section> result;
    for (SectionPositions& group : sectionPositions(items, now, zone)) {
        Section section{std::move(group.id), std::move(group.title), {}};
        section.items.reserve(group.positions.size());
        for (const qsizetype position : group.positions) {
            section.items.append(items.at(position));
        }
        result.append(std::move(section));
    }
    return result;
}

ConversationStore::SectionBounds ConversationStore::sectionBounds(const QDateTime& now,
                                                                  const QTimeZone& zone) {
    // The start of today in the zone (which may not be midnight on a day the clocks change); the
    // earlier bounds are fixed numbers of seconds before it, not calendar days.
    const qint64 startOfToday = now.toTimeZone(zone).date().startOfDay(zone).toMSecsSinceEpoch();
    // Activity is compared in milliseconds, hence the factor 1000.
    return SectionBounds{startOfToday, startOfToday - weekSeconds * 1000, startOfToday - monthSeconds * 1000};
}

// The number returned is an index into the headings and groups of sectionPositions, so the order
// must agree in both places.
int ConversationStore::sectionGroup(const Conversation& conversation, const SectionBounds& bounds) {
    // Checked before any date: a pinned conversation active today appears only in group 0, not in
    // group 1 as well.
    if (conversation.pinned) {
        return 0;
    }
    // Bounds are tested from newest to oldest, and each is inclusive: activity exactly at
    // bounds.today gives 1, one millisecond earlier gives 2. A time in the future also gives 1.
    const qint64 activity = activityMs(conversation);
    if (activity >= bounds.today) {
        return 1;
    }
    if (activity >= bounds.week) {
        return 2;
    }
    return activity >= bounds.month ? 3 : 4;
}

QList<ConversationStore::SectionPositions>
ConversationStore::sectionPositions(const QList<Conversation>& items, const QDateTime& now,
                                    const QTimeZone& zone) {
    return sectionPositions(items, sectionBounds(now, zone));
}

QList<ConversationStore::SectionPositions>
ConversationStore::sectionPositions(const QList<Conversation>& items, const SectionBounds& bounds) {
    constexpr int groupCount = 5;
    static const std::array<std::pair<QString, QString>, groupCount> headings = {{
        {QStringLiteral("pinned"), QStringLiteral("Épinglées")},
        {QStringLiteral("today"), QStringLiteral("Aujourd'hui")},
        {QStringLiteral("week"), QStringLiteral("7 derniers jours")},
        {QStringLiteral("month"), QStringLiteral("30 derniers jours")},
        {QStringLiteral("older"), QStringLiteral("Plus anciennes")},
    }};
    std::array<QList<qsizetype>, groupCount> groups;
    // Positions are appended in ascending order, so each group keeps the order of `items`, which
    // need not be sorted by date.
    for (qsizetype position = 0; position < items.size(); ++position) {
        groups[size_t(sectionGroup(items.at(position), bounds))].append(position);
    }
    QList<SectionPositions> result;
    // Empty groups are left out, so a place in the result is not a group number; the last field
    // keeps it. With only pinned and older conversations the result has two entries, numbered 0
    // and 4.
    for (int group = 0; group < groupCount; ++group) {
        if (!groups[size_t(group)].isEmpty()) {
            result.append(SectionPositions{headings[size_t(group)].first, headings[size_t(group)].second,
                                           std::move(groups[size_t(group)]), group});
        }
    }
    return result;
}

} // namespace parlane

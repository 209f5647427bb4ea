// ConversationStore: the sidebar's date groups.
#include "chat/ConversationStore.h"

#include <array>

namespace parlane {

QList<ConversationStore::Section> ConversationStore::sections(const QDateTime& now,
                                                              const QTimeZone& zone) const {
    return sections(m_items, now, zone);
}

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

QList<ConversationStore::SectionPositions>
ConversationStore::sectionPositions(const QList<Conversation>& items, const QDateTime& now,
                                    const QTimeZone& zone) {
    enum Group { pinned, today, week, month, older, groupCount };
    static const std::array<std::pair<QString, QString>, groupCount> headings = {{
        {QStringLiteral("pinned"), QStringLiteral("Épinglées")},
        {QStringLiteral("today"), QStringLiteral("Aujourd'hui")},
        {QStringLiteral("week"), QStringLiteral("7 derniers jours")},
        {QStringLiteral("month"), QStringLiteral("30 derniers jours")},
        {QStringLiteral("older"), QStringLiteral("Plus anciennes")},
    }};
    // The start of today in the zone (which may not be midnight on a day the clocks change); the
    // earlier bounds are fixed numbers of seconds before it, not calendar days.
    const qint64 startOfToday = now.toTimeZone(zone).date().startOfDay(zone).toMSecsSinceEpoch();
    const qint64 weekBound = startOfToday - weekSeconds * 1000;
    const qint64 monthBound = startOfToday - monthSeconds * 1000;

    std::array<QList<qsizetype>, groupCount> groups;
    for (qsizetype position = 0; position < items.size(); ++position) {
        const Conversation& conversation = items.at(position);
        const qint64 activity = activityMs(conversation);
        Group group = older;
        if (conversation.pinned) {
            group = pinned;
        } else if (activity >= startOfToday) {
            group = today;
        } else if (activity >= weekBound) {
            group = week;
        } else if (activity >= monthBound) {
            group = month;
        }
        groups[group].append(position);
    }
    QList<SectionPositions> result;
    for (size_t group = 0; group < groupCount; ++group) {
        if (!groups[group].isEmpty()) {
            result.append(
                SectionPositions{headings[group].first, headings[group].second, std::move(groups[group])});
        }
    }
    return result;
}

} // namespace parlane

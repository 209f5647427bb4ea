// The sidebar's date groups: the bounds (start of today in the zone, then fixed numbers of seconds
// before it), pinned first whatever the date, the fixed order, and empty groups left out. In
// America/Toronto, around the change to summer time (2025-03-09, 02:00 → 03:00).
#include "chat/ConversationStore.h"

#include <gtest/gtest.h>

using namespace parlane;

namespace {

const QTimeZone localZone("America/Toronto");

QDateTime local(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), localZone);
}

Conversation active(const QString& id, const QDateTime& at, bool pinned = false) {
    Conversation conversation;
    conversation.id = id;
    conversation.pinned = pinned;
    conversation.createdAt = at.addDays(-400).toUTC();
    conversation.lastMessageAt = at.toUTC();
    return conversation;
}

QString sectionOf(const Conversation& conversation, const QDateTime& now) {
    const QList<ConversationStore::Section> sections =
        ConversationStore::sections({conversation}, now, localZone);
    return sections.size() == 1 ? sections[0].id : QStringLiteral("<%1 sections>").arg(sections.size());
}

} // namespace

TEST(ConversationSections, PlaceEachConversationByItsActivity) {
    ASSERT_TRUE(localZone.isValid());
    // The day after the change: today starts at 00:00 EDT, 04:00 UTC.
    const QDateTime now = local(2025, 3, 10, 15, 0);
    const QDateTime today = local(2025, 3, 10, 0, 0);
    struct Case {
        const char* name;
        QDateTime now;
        QDateTime activity;
        bool pinned;
        const char* section;
    };
    const Case cases[] = {
        {"the start of today", now, today, false, "today"},
        {"a second before", now, today.addSecs(-1), false, "week"},
        {"exactly the week bound", now, today.addSecs(-604'800), false, "week"},
        {"a second past the week bound", now, today.addSecs(-604'801), false, "month"},
        // Seven 24-hour days before 00:00 EDT is 23:00 EST on 2 March, not local midnight.
        {"the evening before local midnight a week ago", now, local(2025, 3, 2, 23, 30), false, "week"},
        {"exactly the month bound", now, today.addSecs(-2'592'000), false, "month"},
        {"a second past the month bound", now, today.addSecs(-2'592'001), false, "older"},
        {"in the future (clock skew)", now, now.addDays(2), false, "today"},
        {"pinned, a year ago", now, now.addDays(-365), true, "pinned"},
        // On the day of the change, today starts at 00:00 EST (05:00 UTC).
        {"the change day, just after midnight", local(2025, 3, 9, 12), local(2025, 3, 9, 0, 30), false,
         "today"},
        {"the change day, just before midnight", local(2025, 3, 9, 12), local(2025, 3, 8, 23, 59, 59), false,
         "week"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(sectionOf(active(QStringLiteral("conv_a"), row.activity, row.pinned), row.now),
                  QString::fromLatin1(row.section))
            << row.name;
    }

    // Without a last message the creation date places it.
    Conversation fresh;
    fresh.id = QStringLiteral("conv_new");
    fresh.createdAt = today.toUTC();
    EXPECT_EQ(sectionOf(fresh, now), QStringLiteral("today"));
}

TEST(ConversationSections, KeepTheFixedOrderAndTheListsOrderWithoutEmptyGroups) {
    const QDateTime now = local(2025, 6, 15, 12);
    EXPECT_TRUE(ConversationStore::sections({}, now, localZone).isEmpty());

    const QList<Conversation> items = {
        active(QStringLiteral("conv_old2"), now.addDays(-90)),
        active(QStringLiteral("conv_today"), now.addSecs(-60)),
        active(QStringLiteral("conv_pin"), now.addDays(-200), true),
        active(QStringLiteral("conv_old1"), now.addDays(-40)),
    };
    const QList<ConversationStore::Section> sections = ConversationStore::sections(items, now, localZone);
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[0].id, QStringLiteral("pinned"));
    EXPECT_EQ(sections[0].title, QStringLiteral("Épinglées"));
    EXPECT_EQ(sections[1].id, QStringLiteral("today"));
    EXPECT_EQ(sections[1].title, QStringLiteral("Aujourd'hui"));
    EXPECT_EQ(sections[2].id, QStringLiteral("older"));
    EXPECT_EQ(sections[2].title, QStringLiteral("Plus anciennes"));
    ASSERT_EQ(sections[2].items.size(), 2);
    EXPECT_EQ(sections[2].items[0].id, QStringLiteral("conv_old2")); // the list's order, not the dates'
    EXPECT_EQ(sections[2].items[1].id, QStringLiteral("conv_old1"));
}

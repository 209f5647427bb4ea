// The sidebar's rows following the conversation list: however the list changes, the rows are the ones
// a fresh layout makes, reached without a reset, and a conversation's move within the date groups is
// one moved row.
#include "navigation/SidebarListModel.h"
#include "api/APIClient.h"
#include "api/InMemorySecretStore.h"
#include "api/URLSessionTransport.h"
#include "chat/ConversationStore.h"
#include "navigation/SearchModel.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace parlane;

namespace {

// Checks that the model which turns the conversation store into sidebar rows keeps them right one
// change at a time. A List seeds the store with conversations dated around one fixed noon, the
// model listens to that store, and each test then upserts a changed conversation and reads the
// rows or the signals straight after, without an event loop. The reference is the model's own
// layOut(), so these tests compare the incremental path with the full one and do not judge the
// grouping itself. The clock and the time zone are handed to the model, which keeps the results
// independent of the day and place of the run.
const QDateTime noon = QDateTime(QDate(2026, 3, 18), QTime(12, 0), Qt::UTC);

// The members are built in this order because each takes references to earlier ones: the client
// needs the transport and the secrets, the store needs the client and the preferences. Moving a
// declaration would hand out a reference to something not yet constructed. The search and window
// models exist because the row model's constructor asks for them.
struct List {
    URLSessionTransport transport{60};
    InMemorySecretStore secrets;
    APIClient api{*ServerConfiguration::fromText(QStringLiteral("http://127.0.0.1:9")), transport, secrets,
                  APIClient::defaultUserAgent()};
    Preferences preferences{std::make_shared<MemorySettingsStore>()};
    ConversationStore store{api, nullptr, preferences};
    SearchModel search;
    WindowModel window;
    QDateTime now = noon;

    // Two pinned conversations, then twelve of today, twelve of the week, twelve of the month and twelve
    // older ones, an hour apart within each.
    List() {
        // The offsets keep each dozen inside one date group. Today's run from noon - 1 h (11:00,
        // number 2) to noon - 12 h (00:00, number 13), so a thirteenth would fall on the day
        // before. The week's begin on 16 March, the month's on 8 March and the older ones on 17
        // January.
        const qint64 hour = 3600;
        const qint64 starts[] = {-1 * hour, -2 * 24 * hour, -10 * 24 * hour, -60 * 24 * hour};
        int number = 0;
        for (int pinned = 0; pinned < 2; ++pinned) {
            // Number 0 is dated 07:00 and number 1 is dated 02:00, both on noon's own day, so once
            // unpinned they belong to today.
            store.upsert(conversation(number++, noon.addSecs(-5 * hour * (pinned + 1)), true));
        }
        for (const qint64 start : starts) {
            for (int each = 0; each < 12; ++each) {
                store.upsert(conversation(number++, noon.addSecs(start - each * hour), false));
            }
        }
    }

    static Conversation conversation(int number, const QDateTime& last, bool pinned) {
        Conversation made;
        made.id = QStringLiteral("conv_%1").arg(number);
        made.title = QStringLiteral("Conversation %1").arg(number);
        made.createdAt = noon.addDays(-90);
        made.updatedAt = last;
        made.lastMessageAt = last;
        made.pinned = pinned;
        return made;
    }
    Conversation at(qsizetype position) const { return store.items().at(position); }
    // A number that is not in the store gives a default Conversation instead of a failure, so
    // callers pass numbers they know to be listed.
    Conversation byNumber(int number) const {
        return store.findConversation(QStringLiteral("conv_%1").arg(number)).value_or(Conversation());
    }
};

// The rows as a fresh layout makes them, field by field.
void expectLaidOut(const SidebarListModel& model, const char* step) {
    // layOut() computes the rows anew without touching those the model holds, which is what makes
    // the comparison meaningful. The size is asserted first because the loop reads both lists at
    // the same index. A fatal failure here leaves only this helper, and the calling test goes on.
    const QList<SidebarRow> fresh = model.layOut();
    ASSERT_EQ(model.rows().size(), fresh.size()) << step;
    for (qsizetype row = 0; row < fresh.size(); ++row) {
        const SidebarRow& shown = model.rows().at(row);
        EXPECT_EQ(shown.kind, fresh.at(row).kind) << step << ", row " << row;
        EXPECT_EQ(shown.key, fresh.at(row).key) << step << ", row " << row;
        EXPECT_EQ(shown.text, fresh.at(row).text) << step << ", row " << row;
        EXPECT_EQ(shown.position, fresh.at(row).position) << step << ", row " << row;
        EXPECT_EQ(shown.digest, fresh.at(row).digest) << step << ", row " << row;
    }
}

} // namespace

// The clock is read through a reference to the list, so the last case can move time forward
// without calling the model. The spies are attached after the zone and clock are set, so whatever
// those calls emit is not counted. The model tester aborts the run if a signal and the row
// structure disagree.
TEST(SidebarListModel, EveryChangeOfTheListLeavesTheRowsAFreshLayoutMakes) {
    List list;
    SidebarListModel model(list.store, list.search, list.window);
    model.setTimeZone(QTimeZone::utc());
    model.setNow([&list] { return list.now; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    expectLaidOut(model, "at first");

    // How strictly a case's signals are checked. With `other`, the rows must still match a fresh
    // layout and no reset may occur, but the numbers of moves, inserts and removals are left open.
    enum class Rows { oneMove, oneRepaint, other };
    struct Case {
        const char* name;
        std::function<void(List&)> change;
        Rows expected;
    };
    // Conversations 0 and 1 are pinned, 2–13 of today, 14–25 of the week, 26–37 of the month, 38–49 older.
    const auto retouched = [](int number, std::function<void(Conversation&)> edit) {
        // The number and the edit are captured by value because the returned function runs long
        // after this call has ended. The conversation is looked up at that time, so it carries
        // what earlier cases did to it.
        return [number, edit](List& state) {
            Conversation changed = state.byNumber(number);
            edit(changed);
            state.store.upsert(changed);
        };
    };
    // The cases share one list and build on each other, so their order matters. The pinned set
    // goes from 0 and 1, to 0, 1 and 40, to 0 and 40, then to none, and finally to 5 alone.
    // Pinning 40 or unpinning 1 is a single move only because the pinned group has other members
    // and its header stays. Likewise, conversation 30 goes from 08:00 to 13:00 on 8 March, above
    // number 26 at 12:00.
    const Case cases[] = {
        {"a week's conversation gets a message: to the top of today",
         retouched(20, [](Conversation& c) { c.lastMessageAt = noon.addSecs(-60); }), Rows::oneMove},
        {"an older one gets a message: across three groups",
         retouched(45, [](Conversation& c) { c.lastMessageAt = noon.addSecs(-30); }), Rows::oneMove},
        {"today's first goes down into the month",
         retouched(2, [](Conversation& c) { c.lastMessageAt = noon.addDays(-20); }), Rows::oneMove},
        {"a move within its group",
         retouched(30, [](Conversation& c) { c.lastMessageAt = c.lastMessageAt->addSecs(5 * 3600); }),
         Rows::oneMove},
        {"a new title only", retouched(17, [](Conversation& c) { c.title = QStringLiteral("Renommée"); }),
         Rows::oneRepaint},
        {"pinned: to the pinned group", retouched(40, [](Conversation& c) { c.pinned = true; }),
         Rows::oneMove},
        {"unpinned: back to today", retouched(1, [](Conversation& c) { c.pinned = false; }), Rows::oneMove},
        {"the last two pinned unpinned: the group goes",
         [](List& state) {
             // Position 0 is read again on each pass: unpinning the first conversation sends it
             // down and brings the other pinned one to the front. Two passes are enough because
             // the cases before leave exactly two pinned.
             for (int times = 0; times < 2; ++times) {
                 Conversation changed = state.at(0);
                 changed.pinned = false;
                 state.store.upsert(changed);
             }
         },
         Rows::other},
        {"pinned again: the group comes back", retouched(5, [](Conversation& c) { c.pinned = true; }),
         Rows::other},
        {"archived: it leaves the list", retouched(9, [](Conversation& c) { c.archivedAt = noon; }),
         Rows::other},
        {"a new conversation", [](List& state) { state.store.upsert(List::conversation(99, noon, false)); },
         Rows::other},
        {"a day later, a message: other rows change groups",
         [](List& state) {
             // The model is not told that time has passed. It meets the new date while handling
             // the upsert, when rows dated 18 March are no longer of today, so far more than the
             // touched row has to change.
             state.now = noon.addDays(1);
             Conversation changed = state.byNumber(30);
             changed.lastMessageAt = state.now;
             state.store.upsert(changed);
         },
         Rows::other},
    };
    for (const Case& step : cases) {
        // Counts are taken per case, so these spies start empty each time. The reset spy is not
        // cleared: a reset in one case also fails the ones after it.
        moves.clear();
        inserts.clear();
        removals.clear();
        changes.clear();
        step.change(list);
        expectLaidOut(model, step.name);
        EXPECT_EQ(resets.count(), 0) << step.name;
        // A move must be announced as a move, since a removal followed by an insertion would lose
        // a view's selection. One dataChanged is tolerated beside it, for instance to repaint the
        // moved row.
        if (step.expected == Rows::oneMove) {
            EXPECT_EQ(moves.count(), 1) << step.name;
            EXPECT_EQ(inserts.count() + removals.count(), 0) << step.name;
            EXPECT_LE(changes.count(), 1) << step.name;
        } else if (step.expected == Rows::oneRepaint) {
            EXPECT_EQ(moves.count() + inserts.count() + removals.count(), 0) << step.name;
            ASSERT_EQ(changes.count(), 1) << step.name;
            // The top-left and bottom-right indexes must be the same, so the repaint covers one
            // row. The key is that of the only case expecting a repaint; a second such case on
            // another conversation would need its own key here.
            const QModelIndex first = changes.first().at(0).value<QModelIndex>();
            EXPECT_EQ(first, changes.first().at(1).value<QModelIndex>()) << step.name;
            EXPECT_EQ(model.rowAt(first.row()).key, QStringLiteral("conv_17")) << step.name;
        }
    }
}

// A selection model holds persistent indexes, which follow rowsMoved but would be dropped by a
// removal. The moved conversation climbs from the week to the top of today, so the rows it passes
// each shift by one.
TEST(SidebarListModel, AMovedRowKeepsTheViewsSelectionAndTheRowsBetweenShowTheirOwnConversations) {
    List list;
    SidebarListModel model(list.store, list.search, list.window);
    model.setTimeZone(QTimeZone::utc());
    model.setNow([&list] { return list.now; });
    QItemSelectionModel selection(&model);
    const int selected = model.rowOfSelection(QStringLiteral("conv_20"));
    selection.setCurrentIndex(model.index(selected), QItemSelectionModel::ClearAndSelect);

    Conversation changed = list.store.findConversation(QStringLiteral("conv_20")).value();
    changed.lastMessageAt = noon;
    list.store.upsert(changed);

    EXPECT_EQ(model.rowAt(selection.currentIndex().row()).key, QStringLiteral("conv_20"));
    EXPECT_TRUE(selection.isSelected(model.index(model.rowOfSelection(QStringLiteral("conv_20")))));
    // Every conversation row reads the conversation it is keyed by.
    for (const SidebarRow& row : model.rows()) {
        // A row finds its conversation through its position in the list, so a passed row with a
        // stale position would show its neighbour's title under its own key. Headers and library
        // rows are skipped because they have no conversation.
        if (row.kind == SidebarRow::Kind::conversation) {
            EXPECT_EQ(model.conversation(row).id, row.key);
            EXPECT_EQ(model.data(model.index(model.rowOfSelection(row.key)), Qt::DisplayRole).toString(),
                      model.conversation(row).title);
        }
    }
}

// Direct connections run in the order they were made, so the listener has to be connected before
// the model is built. The model then hears of the nested change first and of the outer one
// afterwards, when the store already holds both.
TEST(SidebarListModel, AChangeMadeWhileTheListIsAnnouncedIsNotTakenForTheOneAnnounced) {
    List list;
    // A listener heard before the rows, which changes another conversation on hearing of a change.
    bool armed = false;
    QObject::connect(&list.store, &ConversationStore::itemsChanged, [&list, &armed] {
        // The flag is taken down before the nested upsert, which emits the same signal and enters
        // this listener again. Otherwise it would call itself without end.
        if (std::exchange(armed, false)) {
            Conversation second = list.byNumber(41);
            second.lastMessageAt = noon.addSecs(-10);
            list.store.upsert(second);
        }
    });
    SidebarListModel model(list.store, list.search, list.window);
    model.setTimeZone(QTimeZone::utc());
    model.setNow([] { return noon; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    armed = true;
    Conversation first = list.byNumber(25);
    first.lastMessageAt = noon.addSecs(-5);
    list.store.upsert(first);

    // Shows that the listener did run; without the nested change the checks below would prove
    // nothing about it.
    ASSERT_FALSE(armed);
    expectLaidOut(model, "after both changes");
    // Number 25 is dated 11:59:55 and number 41 is dated 11:59:50, so they end up as neighbours at
    // the top of today in that order.
    EXPECT_EQ(model.rowAt(model.rowOfSelection(QStringLiteral("conv_25")) + 1).key,
              QStringLiteral("conv_41"));
}

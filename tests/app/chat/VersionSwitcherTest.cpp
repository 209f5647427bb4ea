// Stepping between the versions of a message.
#include "chat/VersionSwitcher.h"
#include "RowFixture.h"
#include "design/IconButton.h"

#include <QLabel>

using namespace parlane;

namespace {

// Checks the control that steps between the versions of one message, fed directly with a message,
// its version list and a disabled flag. The tests set that input through show(), then read the
// counter, the buttons and the visibility, or click and read the shared call log, where the
// showVersion action leaves its trace.
class VersionSwitcherTest : public test::RowFixture {
protected:
    VersionSwitcher switcher;
    QList<Message> versions = messages(QStringLiteral("user-versions.json"));

    void show(const Message& shown, const QList<Message>& list, bool disabled) {
        switcher.setInput(shown, list, disabled, log.actions().showVersion);
    }
};

TEST_F(VersionSwitcherTest, PositionAndSteps) {
    struct Row {
        const char* name;
        qsizetype shown;
        qsizetype count;
        bool disabled;
        QString counter; // empty: nothing shown
        bool previous;
        bool next;
    };
    // The counter is the zero-based index plus one over the count, so shown 1 of 3 reads 2/3.
    // Disabling turns both buttons off but keeps the counter.
    const QList<Row> rows = {
        {"second of two", 1, 2, false, QStringLiteral("2/2"), true, false},
        {"first of three", 0, 3, false, QStringLiteral("1/3"), false, true},
        {"middle of three", 1, 3, false, QStringLiteral("2/3"), true, true},
        {"disabled", 1, 3, true, QStringLiteral("2/3"), false, false},
        {"single version", 0, 1, false, QString(), false, false},
    };
    for (const Row& row : rows) {
        // mid(0, count) keeps the first count versions, so shown must stay below count.
        show(versions[row.shown], versions.mid(0, row.count), row.disabled);
        EXPECT_EQ(switcher.isHidden(), row.counter.isEmpty()) << row.name;
        EXPECT_EQ(switcher.counterText(), row.counter) << row.name;
        if (row.counter.isEmpty()) {
            continue;
        }
        EXPECT_EQ(switcher.previousButton()->isEnabled(), row.previous) << row.name;
        EXPECT_EQ(switcher.nextButton()->isEnabled(), row.next) << row.name;
    }
}

TEST_F(VersionSwitcherTest, AMessageNotAmongItsVersionsShowsNothing) {
    Message other = versions[0];
    // Only the id differs from the first version: equal content is not enough to be found in the
    // list.
    other.id = QStringLiteral("msg_elsewhere");
    show(other, versions, false);
    EXPECT_TRUE(switcher.isHidden());
}

TEST_F(VersionSwitcherTest, StepsAskForTheNeighbouringVersion) {
    show(versions[1], versions, false);
    // The input is not set again between the clicks, so both steps start from msg_v2. A switcher
    // that moved by itself would ask for msg_v2 on the second click.
    switcher.previousButton()->click();
    switcher.nextButton()->click();
    EXPECT_EQ(log.calls,
              (QStringList{QStringLiteral("showVersion msg_v1"), QStringLiteral("showVersion msg_v3")}));
    EXPECT_EQ(switcher.findChild<QLabel*>()->accessibleName(), QStringLiteral("Version 2 sur 3"));
}

} // namespace

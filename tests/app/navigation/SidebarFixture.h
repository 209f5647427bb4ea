#pragma once
// A sidebar on screen (offscreen platform) over the fixture's environment and window, its list loaded
// from the devserver.
#include "NavigationFixture.h"

#include "navigation/SidebarListModel.h"
#include "navigation/SidebarView.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTreeView>

namespace parlane::test {

class SidebarFixture : public NavigationFixture {
protected:
    void SetUp() override {
        NavigationFixture::SetUp();
        sidebar = std::make_unique<SidebarView>(*environment, *window,
                                                [this](const QString& id) { openedWindows.append(id); });
        sidebar->resize(300, 720);
        // The demo conversations are dated minutes to weeks before the devserver started: counted in a
        // zone where it is about noon, the youngest are "Aujourd'hui" at any hour the tests run (in the
        // machine's own zone they are yesterday's just after midnight).
        const int sinceMidnight = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay() / 1000;
        const int toNoon = (12 * 3600 - sinceMidnight) / 900 * 900;
        sidebar->listModel().setTimeZone(QTimeZone(toNoon));
    }
    void TearDown() override {
        sidebar.reset();
        NavigationFixture::TearDown();
    }

    // Shows the sidebar and waits for the list its appearance loads.
    void showLoaded() {
        sidebar->show();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !environment->conversations().isLoading() &&
                       !environment->conversations().items().isEmpty();
            },
            patience(20'000)));
        QApplication::processEvents();
    }
    SidebarListModel& rows() { return sidebar->listModel(); }
    // The row of a conversation, or -1.
    int rowOf(const QString& id) { return rows().rowOfSelection(id); }
    QList<SidebarRow::Kind> kinds() {
        QList<SidebarRow::Kind> list;
        for (const SidebarRow& row : rows().rows()) {
            list.append(row.kind);
        }
        return list;
    }
    Conversation listed(const QString& id) {
        return environment->conversations().findConversation(id).value_or(Conversation());
    }

    std::unique_ptr<SidebarView> sidebar;
    QStringList openedWindows;
};

} // namespace parlane::test

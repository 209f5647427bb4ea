#pragma once
// A sidebar on screen (offscreen platform) over the fixture's environment and window, its list loaded
// from the devserver.
#include "NavigationFixture.h"

#include "navigation/SidebarListModel.h"
#include "navigation/SidebarView.h"
#include "support/TestSupport.h"

#include <QTreeView>

namespace parlane::test {

class SidebarFixture : public NavigationFixture {
protected:
    void SetUp() override {
        NavigationFixture::SetUp();
        sidebar = std::make_unique<SidebarView>(*environment, *window,
                                                [this](const QString& id) { openedWindows.append(id); });
        sidebar->resize(300, 720);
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

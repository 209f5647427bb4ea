// The row menu and its dialogs against the devserver: the exact patch each entry sends, a project move
// that reloads the list only once accepted, the rename's trimming, and a deletion that moves this
// window at once and drops the chat only once the server confirms. Failures are one error toast.
#include "SidebarFixture.h"

#include "Fault.h"
#include "JsonRead.h"
#include "models/JSONValue.h"
#include "navigation/RenameDialog.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace parlane;
using namespace parlane::test;
using devserver::Fault;

namespace {

// Drives the row menu, the rename dialog and the delete confirmation through the sidebar, and
// checks what reaches the server and what the list shows. Set-up loads the catalog and the list,
// then empties both request logs, so each test counts from zero. The server's log gives the bodies
// that arrived, while the client's recording counts what was sent. Changes show in the list before
// the server answers, so several tests look once right after the action and again after the reply
// or the toast.
class SidebarMenuTest : public SidebarFixture {
protected:
    void SetUp() override {
        SidebarFixture::SetUp();
        bool loaded = false;
        // The catalog is loaded before any menu is built because the projects submenu offers its
        // projects by name. The load is asynchronous, hence the flag and the wait.
        environment->catalog().load(&context, [&loaded] { loaded = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, patience(20'000)));
        showLoaded();
        // The loads above leave requests in both logs. Without clearing them, a check such as "no
        // list request yet" would fail from the start.
        server.state().clearRequests();
        recording.clear();
    }

    // The entry titled `title` of the conversation's menu or of its projects submenu.
    QAction* entry(const QString& id, const QString& title) {
        // Resetting the pointer destroys the menu of the previous call along with its actions, so
        // a returned action is valid only until the next call to entry().
        menu.reset(sidebar->rowMenu(listed(id)));
        // The menu's own actions come before those of the submenu, and the first matching title
        // wins. A project named like a menu entry would therefore not be found.
        const QList<QAction*> actions =
            menu->actions() + menu->findChild<QMenu*>(QStringLiteral("row-menu-projects"))->actions();
        for (QAction* action : actions) {
            if (action->text() == title) {
                return action;
            }
        }
        ADD_FAILURE() << "no entry " << title.toStdString();
        return nullptr;
    }
    // The bodies of the PATCH requests the conversation received, as JSON.
    std::vector<JSONValue> patches(const QString& id) {
        // Counts from the last clearing of the server's log, in order of arrival, so back() is the
        // newest patch. A body that does not parse still takes its place as a default value, which
        // keeps the count right and fails the comparison instead.
        std::vector<JSONValue> bodies;
        for (const auto& request : server.state().requestsTo("/api/conversations/" + id.toStdString())) {
            if (request.method == "PATCH") {
                bodies.push_back(
                    JSONValue::parse(QByteArray::fromStdString(request.body)).value_or(JSONValue()));
            }
        }
        return bodies;
    }
    // The count is a running total for the conversation, not the number of new patches: a test's
    // second change waits for 2.
    void waitForPatch(const QString& id, size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return patches(id).size() >= count; }, patience(10'000)));
    }
    // Bodies are compared as parsed JSON, so spacing does not matter, but an extra or a missing
    // field does.
    static JSONValue json(const char* text) {
        return JSONValue::parse(QByteArray(text)).value_or(JSONValue());
    }
    // The list loads the client asked for (it asks inside the handler that decides it).
    size_t listRequests() const { return recording.sentTo("/api/conversations").size(); }
    // The requests with `method` the client sent about the conversation.
    size_t sentAbout(const QString& id, const QByteArray& method) const {
        // PATCH and DELETE go to the same path, so the path alone would mix renames with
        // deletions.
        size_t found = 0;
        for (const HTTPRequest& request : recording.sentTo("/api/conversations/" + id.toStdString())) {
            found += request.method == method ? 1 : 0;
        }
        return found;
    }
    void waitQuiet() {
        ASSERT_TRUE(recording.waitIdle());
    }

    // Held by the fixture so that the actions handed out by entry() outlive that call.
    std::unique_ptr<QMenu> menu;
    QObject context;
};

TEST_F(SidebarMenuTest, EachEntrySendsExactlyItsOneField) {
    // conv_beta: a favourite in the project Cuisine, neither pinned nor archived.
    struct Case {
        QString title;
        const char* body;
    };
    // Each body holds a single key, so an entry that also sent unchanged fields would fail.
    // Leaving a project sends an explicit null, which differs from leaving the key out.
    const Case cases[] = {
        {QStringLiteral("Épingler"), R"({"pinned":true})"},
        {QStringLiteral("Retirer des favoris"), R"({"favorite":false})"},
        {QStringLiteral("Archiver"), R"({"archived":true})"},
        {QStringLiteral("Aucun projet"), R"({"projectId":null})"},
        {QStringLiteral("Thèse"), R"({"projectId":"proj_these"})"},
    };
    // Copied before the first change, because it is what the list is put back to in each round.
    // The check of the id makes sure that the row was found.
    const Conversation original = listed(QStringLiteral("conv_beta"));
    ASSERT_EQ(original.id, QStringLiteral("conv_beta"));
    size_t sent = 0;
    for (const Case& row : cases) {
        // Undoes the previous round on both sides. Without it, pinning would leave the entry
        // reading "Désépingler", and archiving would take the row out of the list that entry()
        // looks it up in.
        SCOPED_TRACE(row.title.toStdString());
        // Each entry starts from the same conversation, on the server and in the list.
        server.state().conversations().patch(
            "conv_beta",
            *devserver::readJson(
                R"({"pinned":false,"favorite":true,"archived":false,"projectId":"proj_cuisine"})"));
        environment->conversations().upsert(original);
        QAction* action = entry(QStringLiteral("conv_beta"), row.title);
        ASSERT_NE(action, nullptr);
        action->trigger();
        // The server's log is not cleared between rounds, so the third entry waits for a third
        // patch and reads the last one.
        waitForPatch(QStringLiteral("conv_beta"), ++sent);
        EXPECT_EQ(patches(QStringLiteral("conv_beta")).back(), json(row.body));
        // A reply arriving after the next round's reset could overwrite the conversation that was
        // just put back.
        waitQuiet(); // answered, and what the answer set going
    }
    // Checked once after the loop: a refusal in any of the five rounds would have shown a toast.
    EXPECT_FALSE(environment->toasts().current().has_value());
}

TEST_F(SidebarMenuTest, TheEntriesReadTheConversationsState) {
    // Separators are written as a dash so that the grouping of the entries is compared along with
    // their titles. The conversation is pinned and a favourite, which is why both entries offer to
    // undo.
    const QStringList titles = [&] {
        QStringList list;
        menu.reset(sidebar->rowMenu(listed(QStringLiteral("conv_these"))));
        for (QAction* action : menu->actions()) {
            list.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        }
        return list;
    }();
    EXPECT_EQ(titles,
              QStringList({QStringLiteral("Ouvrir dans une nouvelle fenêtre"), QStringLiteral("—"),
                           QStringLiteral("Renommer…"), QStringLiteral("Désépingler"),
                           QStringLiteral("Retirer des favoris"), QStringLiteral("Déplacer vers un projet"),
                           QStringLiteral("Archiver"), QStringLiteral("—"), QStringLiteral("Supprimer…")}));
    QMenu* projects = menu->findChild<QMenu*>(QStringLiteral("row-menu-projects"));
    ASSERT_NE(projects, nullptr);
    ASSERT_GE(projects->actions().size(), 2);
    EXPECT_EQ(projects->actions().first()->text(), QStringLiteral("Aucun projet"));

    // Puts this window on a library page first, so that the last check can tell that opening
    // another window leaves this one where it was.
    window->setDestination(Destination::library(LibrarySection::usage));
    // entry() builds a new menu and destroys the current one, so the submenu pointer above must
    // not be used from here on.
    entry(QStringLiteral("conv_these"), QStringLiteral("Ouvrir dans une nouvelle fenêtre"))->trigger();
    EXPECT_EQ(openedWindows, QStringList({QStringLiteral("conv_these")}));
    EXPECT_EQ(window->destination(), Destination::library(LibrarySection::usage));
}

TEST_F(SidebarMenuTest, AMoveReloadsTheListOnlyOnceAccepted) {
    // The scripted refusal is used up by the first request: the same entry is triggered again
    // below and is accepted without clearing anything.
    server.state().script("/api/conversations/conv_alpha", Fault::serverError(409, "req_move"));
    entry(QStringLiteral("conv_alpha"), QStringLiteral("Cuisine"))->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return environment->toasts().current().has_value(); }, patience(10'000)));
    EXPECT_TRUE(environment->toasts().current()->isError);
    // Read after the error toast, when the refusal has been handled, so a reload started on
    // failure would already be counted.
    EXPECT_EQ(listRequests(), 0u);
    EXPECT_EQ(listed(QStringLiteral("conv_alpha")).projectId, std::nullopt) << "taken back";

    entry(QStringLiteral("conv_alpha"), QStringLiteral("Cuisine"))->trigger();
    // Exactly one reload, started by the accepted move. The test then waits for it to end, because
    // the patch carries only the project's id while the last check reads its name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listRequests() == 1; }, patience(10'000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !environment->conversations().isLoading(); }, patience(10'000)));
    EXPECT_EQ(listed(QStringLiteral("conv_alpha")).projectName, QStringLiteral("Cuisine"));
}

TEST_F(SidebarMenuTest, ARefusedChangeComesBackWithOneToast) {
    server.state().script("/api/conversations/conv_alpha", Fault::serverError(500, "req_archive"));
    entry(QStringLiteral("conv_alpha"), QStringLiteral("Archiver"))->trigger();
    // Nothing runs between the trigger and this line, so the row must have left before any reply.
    // rowOf() gives a negative number when the conversation is not listed.
    EXPECT_LT(rowOf(QStringLiteral("conv_alpha")), 0) << "gone at once under the filter all";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return environment->toasts().current().has_value(); }, patience(10'000)));
    // By the time the toast is up, the archived row has to be back in the list.
    EXPECT_GE(rowOf(QStringLiteral("conv_alpha")), 0);
    EXPECT_TRUE(environment->toasts().current()->isError);
}

TEST_F(SidebarMenuTest, RenamingTrimsBlanksButNotLineBreaks) {
    RenameDialog* dialog = sidebar->rename(listed(QStringLiteral("conv_beta")));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Renommer la conversation"));
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("Recette / tourtière"));
    // The ends mix a tab, a no-break space, em spaces and a plain space, all of which must go. The
    // line break inside the title has to reach the server.
    dialog->field()->setText(QStringLiteral("\t\u00A0\u2003Tourtière\ndu Lac \u2003"));
    QTest::mouseClick(dialog->renameButton(), Qt::LeftButton);
    waitForPatch(QStringLiteral("conv_beta"), 1);
    EXPECT_EQ(patches(QStringLiteral("conv_beta")).back(), json(R"({"title":"Tourtière\ndu Lac"})"));

    // Skips the dialog to test the trimming on a title that ends in a line break.
    // QString::trimmed() would remove that break, so it could not be used for this rule.
    sidebar->commitRename(listed(QStringLiteral("conv_beta")), QStringLiteral("Fin\n"));
    waitForPatch(QStringLiteral("conv_beta"), 2);
    EXPECT_EQ(patches(QStringLiteral("conv_beta")).back(), json(R"({"title":"Fin\n"})"));

    // Cancelling sends nothing.
    RenameDialog* cancelled = sidebar->rename(listed(QStringLiteral("conv_beta")));
    QTest::mouseClick(cancelled->cancelButton(), Qt::LeftButton);
    // Still the two patches from above, counted on the client's side.
    EXPECT_EQ(sentAbout(QStringLiteral("conv_beta"), "PATCH"), 2u);
}

TEST_F(SidebarMenuTest, DeletingMovesThisWindowAtOnceAndDropsTheChatOnceConfirmed) {
    window->setDestination(Destination::chat(QStringLiteral("conv_beta")));
    // Stands for a second window on the same conversation. The deletion must move only the window
    // it was asked from.
    WindowModel other;
    other.setDestination(Destination::chat(QStringLiteral("conv_beta")));
    // Kept as an address to look up in the live chats. It must not be dereferenced after the
    // deletion is confirmed, since the chat is dropped then.
    ChatViewModel* chat = &environment->chatModel(QStringLiteral("conv_beta"), QStringLiteral("k"));
    // Holds the reply back for 300 ms, which leaves time to check the state between the click and
    // the server's confirmation.
    server.state().script("/api/conversations/conv_beta", Fault::delay(300));

    QMessageBox* box = sidebar->confirmDelete(listed(QStringLiteral("conv_beta")));
    EXPECT_EQ(box->text(), QStringLiteral("Supprimer « Recette / tourtière » ?"));
    // A title is the user's text and may contain markup. Rich text would interpret it in the
    // question instead of quoting it.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->findChild<QPushButton*>(QStringLiteral("delete-confirm"))->click();
    EXPECT_TRUE(window->destination().isChat());
    EXPECT_EQ(window->destination().conversationId(), std::nullopt) << "a new conversation, at once";
    EXPECT_EQ(other.destination(), Destination::chat(QStringLiteral("conv_beta")));
    EXPECT_LT(rowOf(QStringLiteral("conv_beta")), 0);
    EXPECT_TRUE(environment->liveChats().contains(chat)) << "before the server confirms";
    // Only now does the event loop run and the reply come in, so the chat's removal is tied to the
    // confirmation and not to the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !environment->liveChats().contains(chat); }, patience(10'000)));
    EXPECT_FALSE(server.state().conversations().contains("conv_beta"));
    EXPECT_FALSE(environment->toasts().current().has_value());
}

TEST_F(SidebarMenuTest, ARefusedDeletionBringsTheRowBackAndKeepsTheChat) {
    window->setDestination(Destination::chat(QStringLiteral("conv_alpha")));
    ChatViewModel* chat = &environment->chatModel(QStringLiteral("conv_alpha"), QStringLiteral("k"));
    const int before = rowOf(QStringLiteral("conv_alpha"));
    server.state().script("/api/conversations/conv_alpha", Fault::serverError(403, "req_delete"));
    // Goes past the confirmation box, which the test above covers, straight to the deletion.
    sidebar->commitDelete(listed(QStringLiteral("conv_alpha")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return environment->toasts().current().has_value(); }, patience(10'000)));
    // The row must return to the very place it had, not just somewhere in the list.
    EXPECT_EQ(rowOf(QStringLiteral("conv_alpha")), before);
    EXPECT_TRUE(environment->liveChats().contains(chat));
    EXPECT_EQ(window->destination().conversationId(), std::nullopt) << "stays on its new conversation";

    // Cancelling the confirmation deletes nothing.
    QMessageBox* box = sidebar->confirmDelete(listed(QStringLiteral("conv_alpha")));
    box->findChild<QPushButton*>(QStringLiteral("delete-cancel"))->click();
    EXPECT_GE(rowOf(QStringLiteral("conv_alpha")), 0);
    // The refused deletion accounts for the one request, so cancelling has added none.
    EXPECT_EQ(sentAbout(QStringLiteral("conv_alpha"), "DELETE"), 1u) << "only the refused one";
}

} // namespace

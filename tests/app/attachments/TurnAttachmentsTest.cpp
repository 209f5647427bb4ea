// The next turn's attachments: room, preparation away from the window, upload, removal.
#include "AttachmentFixture.h"

#include "DevData.h"
#include "Fault.h"
#include "chat/ComposerAttachButton.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace parlane::test {
namespace {

// These tests drive the composer's view model against the fixture's server and check three things:
// the pending list, the toasts shown and the requests received. Files handed to addFiles are
// prepared and uploaded asynchronously, so checks on the finished list first wait for it, while a
// refusal for lack of room is checked right after the call. setPending swaps in a ready-made list
// when a test needs a given starting point. The last test goes through the composer's own dialog
// instead of calling the model.
class TurnAttachmentsTest : public AttachmentFixture {
protected:
    // Built in the ready state without any request. Index 1 gives the id "att_old_1", a prefix
    // distinct from the "att_up_" of files the server receives here, so a DELETE shows which kind
    // of entry was removed.
    static PendingAttachment readyEntry(int index) {
        Attachment attachment;
        attachment.id = u"att_old_"_s + QString::number(index);
        return PendingAttachment::ready(attachment);
    }
    QList<QUrl> textFiles(int count) {
        QList<QUrl> urls;
        for (int index = 0; index < count; ++index) {
            urls.append(localFile(u"note-%1.txt"_s.arg(index), "bonjour " + QByteArray::number(index)));
        }
        return urls;
    }
    // Both halves are needed: a file still being prepared is not yet an upload, so isUploading()
    // alone could answer too early. It says nothing of success, which is why callers also check
    // the list.
    bool settled(ChatViewModel& chat) { return chat.preparingCount() == 0 && !chat.isUploading(); }
};

TEST_F(TurnAttachmentsTest, AddsFilesAsFarAsThereIsRoom) {
    ChatViewModel& model = chat();
    // An empty choice is not an error: no toast.
    model.addFiles({});
    EXPECT_TRUE(toasts.isEmpty());
    QList<PendingAttachment> held;
    // 18 of the 20 places are taken, so the 5 files offered next find room for 2 and the other 3
    // are dropped with a single toast.
    for (int index = 0; index < 18; ++index) {
        held.append(readyEntry(index));
    }
    model.setPending(held);
    model.addFiles(textFiles(5));
    // Checked before any waiting: the room is worked out during the call, not when the files are
    // ready.
    EXPECT_EQ(toasts, QStringList{u"Seuls les 2 premiers fichiers ont été ajoutés."_s});
    ASSERT_TRUE(waitFor([&] { return settled(model) && model.pending().size() == 20; }));

    // With the list full, a dropped file and pasted data are refused with the same message. mid(1)
    // skips the toast of the first part.
    model.addFiles(textFiles(1));
    model.addData("\x89PNG", u"image-collee.png"_s);
    EXPECT_EQ(toasts.mid(1), (QStringList{u"20 fichiers au maximum par message."_s,
                                          u"20 fichiers au maximum par message."_s}));
    EXPECT_EQ(model.pending().size(), 20);
}

TEST_F(TurnAttachmentsTest, FilesAddedOneAtATimeNeverPassTheLimit) {
    // Each drop used to see only the finished entries and pass the check while others were prepared.
    ChatViewModel& model = chat();
    // Nothing here lets the event loop run between two calls, so the room has to count the files
    // still in preparation. 25 calls for 20 places give exactly 5 refusals.
    for (const QUrl& url : textFiles(25)) {
        model.addFiles({url});
    }
    EXPECT_EQ(toasts.count(u"20 fichiers au maximum par message."_s), 5);
    ASSERT_TRUE(waitFor([&] { return settled(model); }));
    EXPECT_EQ(model.pending().size(), 20);
}

TEST_F(TurnAttachmentsTest, AnUploadEndsReadyWithTheServersRecordOrFailedWithItsReason) {
    ChatViewModel& model = chat();
    model.addFiles({localFile(u"notes.md"_s, "# Notes")});
    ASSERT_TRUE(waitFor([&] { return model.pending().size() == 1 && model.pending()[0].isReady(); }));
    const PendingAttachment entry = model.pending()[0];
    EXPECT_EQ(entry.filename, u"notes.md"_s);
    // "# Notes" is 7 bytes.
    EXPECT_EQ(entry.size, 7);
    // The id is the one the server gave, not the entry's local one.
    EXPECT_TRUE(entry.attachment()->id.startsWith(u"att_up_"_s));
    EXPECT_TRUE(model.canSend());

    // One way for the upload to go wrong. Where `expected` is empty the wording is left open, but
    // a reason must still be there.
    struct Case {
        const char* name;
        devserver::Fault fault;
        QString expected; // empty: any reason the server gave
    };
    const Case cases[] = {
        {"no file in the answer", devserver::DevData::answer("variants/attachments-empty.json"),
         u"Le serveur n'a renvoyé aucun fichier."_s},
        {"an answer without its list", devserver::Fault::json("{}"), {}},
        {"too large for the server", devserver::Fault::serverError(413, "req_413"), {}},
        {"the connection dropped", devserver::Fault::drop("application/json", "{\"attach"), {}},
    };
    for (const Case& c : cases) {
        // Drops the entry of the previous round. Otherwise the wait for a list of one would not
        // succeed, and the ready notes.md would keep canSend() true.
        model.setPending({});
        // Scripted before addFiles, so that the upload it starts meets this fault.
        server.state().script("/api/attachments", c.fault);
        model.addFiles({localFile(u"a.txt"_s, "a")});
        // The size is tested first: the list can be empty while the file is prepared, and
        // pending()[0] needs an entry.
        ASSERT_TRUE(waitFor([&] {
            return model.pending().size() == 1 &&
                   std::holds_alternative<PendingAttachment::Failed>(model.pending()[0].state);
        })) << c.name;
        // std::get throws on any other state, so this relies on the wait above having seen Failed.
        const QString reason = std::get<PendingAttachment::Failed>(model.pending()[0].state).message;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(reason, c.expected) << c.name;
        }
        EXPECT_FALSE(reason.isEmpty()) << c.name;
        // A failed file neither blocks nor counts.
        EXPECT_FALSE(model.canSend()) << c.name;
    }
}

TEST_F(TurnAttachmentsTest, AFileRemovedWhileUploadingIsDeletedOnceItLands) {
    // It used to stay on the server, attached to nothing.
    ChatViewModel& model = chat();
    // The half-second answer leaves time to remove the entry while its upload is still under way.
    server.state().script("/api/attachments", devserver::Fault::delay(500));
    model.addFiles({localFile(u"a.txt"_s, "a")});
    ASSERT_TRUE(waitFor([&] { return model.pending().size() == 1; }));
    // An upload under way holds back sending, unlike a failed one, which is simply not counted.
    EXPECT_FALSE(model.canSend());
    // The server has not answered yet, so there is no id to delete by. The removal has to be
    // remembered until the answer brings one.
    model.removeAttachment(model.pending()[0]);
    EXPECT_TRUE(model.pending().isEmpty());
    // The server picks the id, so the request is recognised by its prefix; rfind with position 0
    // is a "starts with" test.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& request : server.state().requests()) {
            if (request.method == "DELETE" && request.path.rfind("/api/attachments/att_up_", 0) == 0) {
                return true;
            }
        }
        return false;
    }));
    // The late answer must not bring the entry back.
    EXPECT_TRUE(model.pending().isEmpty());

    // A ready file removed is deleted at once; a failed one has nothing to delete.
    PendingAttachment failed;
    failed.state = PendingAttachment::Failed{u"x"_s};
    model.setPending({readyEntry(1), failed});
    // Forgets the upload and the DELETE above, so that the total below counts these two removals
    // alone.
    server.state().clearRequests();
    // The failed entry, at index 1, goes first: removing index 0 before it would shift it.
    model.removeAttachment(model.pending()[1]);
    model.removeAttachment(model.pending()[0]);
    ASSERT_TRUE(waitFor([&] { return requestCount("DELETE", "/api/attachments/att_old_1") == 1; }));
    EXPECT_EQ(server.state().requests().size(), 1u);
}

TEST_F(TurnAttachmentsTest, ALateProgressNeverUndoesReady) {
    ChatViewModel& model = chat();
    PendingAttachment entry;
    // The states are set by hand, without any upload, so the order of the updates is exact.
    entry.state = PendingAttachment::Uploading{0.0};
    model.setPending({entry});
    model.setAttachmentState(entry.id, PendingAttachment::Uploading{0.5});
    EXPECT_EQ(model.pending()[0].state, PendingAttachment::State(PendingAttachment::Uploading{0.5}));
    const PendingAttachment::Ready ready{*readyEntry(1).attachment()};
    model.setAttachmentState(entry.id, ready);
    // A progress report can arrive after the answer. Accepting 0.9 here would turn a finished file
    // back into one that blocks sending.
    model.setAttachmentState(entry.id, PendingAttachment::Uploading{0.9});
    EXPECT_EQ(model.pending()[0].state, PendingAttachment::State(ready));
    // An entry that is gone is left alone.
    QSignalSpy changed(&model, &ChatViewModel::pendingChanged);
    // A fresh id matches no entry. The spy is created after the earlier changes, so its count
    // covers this call alone.
    model.setAttachmentState(QUuid::createUuid(), PendingAttachment::Uploading{0.1});
    EXPECT_EQ(changed.count(), 0);
}

// Qt's own dialog (the one used where the desktop offers none) announces a choice only through
// filesSelected and accepted: the composer used to listen for urlsSelected alone and attached nothing.
// Each way in — the button, its "+" menu, Ctrl+Shift+A — opens that dialog, and accepting it attaches.
TEST_F(TurnAttachmentsTest, EveryWayIntoTheImporterAttachesWhatTheDialogAccepts) {
    ComposerView& view = open();
    ComposerAttachButton* button = view.attachButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), u"Joindre des fichiers"_s);
    // Written before any dialog opens, so that the names typed later exist in its folder.
    localFile(u"choisi.txt"_s, "choisi");
    localFile(u"second.txt"_s, "second");
    localFile(u"menu.txt"_s, "menu");
    localFile(u"clavier.txt"_s, "clavier");

    // The owner picks `typed` in the open dialog's own widgets and presses its "Ouvrir" button.
    auto acceptTyped = [&](const QString& typed) {
        // importer() is the dialog while it is open and null afterwards. The ASSERT macros need a
        // function returning void, and a failed one leaves only this lambda; the waits on the
        // pending count after each call then stop the test.
        QFileDialog* dialog = button->importer();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // The field and the button box looked up below, by Qt's internal object names, exist only
        // in Qt's own dialog.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // Bare names typed in the field are resolved against this folder.
        dialog->setDirectory(folder.path());
        auto* field = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isVisible()) << "Qt's own dialog, not the desktop's";
        field->setText(typed);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(u"buttonBox"_s);
        ASSERT_NE(buttons, nullptr);
        QPushButton* accept = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(accept, nullptr);
        // The dialog enables the button according to the typed name, and a click on a disabled
        // button does nothing.
        ASSERT_TRUE(waitFor([&] { return accept->isEnabled(); }));
        QTest::mouseClick(accept, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return button->importer() == nullptr; }));
    };
    auto attachedNames = [&] {
        QStringList names;
        for (const PendingAttachment& entry : chat().pending()) {
            names.append(entry.filename);
        }
        // Sorted, so that the comparison does not depend on the order of the entries.
        names.sort();
        return names;
    };

    QTest::mouseClick(button, Qt::LeftButton);
    // Several files are typed as quoted names separated by spaces, which is how the field tells
    // two names from one.
    acceptTyped(u"\"choisi.txt\" \"second.txt\""_s);
    ASSERT_TRUE(waitFor([&] { return chat().pending().size() == 2; }));
    EXPECT_EQ(attachedNames(), (QStringList{u"choisi.txt"_s, u"second.txt"_s}));

    QAction* fromMenu = nullptr;
    for (QAction* item : button->menu()->actions()) {
        // Keeps the earlier match when an item's text differs. The menu text ends with an
        // ellipsis, unlike the button's accessible name.
        fromMenu = item->text() == u"Joindre des fichiers…"_s ? item : fromMenu;
    }
    ASSERT_NE(fromMenu, nullptr);
    fromMenu->trigger();
    acceptTyped(u"menu.txt"_s);
    ASSERT_TRUE(waitFor([&] { return chat().pending().size() == 3; }));

    // Qt matches a shortcut only in the active window, so the key press waits for activation.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    QTest::keyClick(host.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    acceptTyped(u"clavier.txt"_s);
    ASSERT_TRUE(waitFor([&] { return chat().pending().size() == 4; }));
    EXPECT_EQ(attachedNames(),
              (QStringList{u"choisi.txt"_s, u"clavier.txt"_s, u"menu.txt"_s, u"second.txt"_s}));

    // Cancelling attaches nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    // The dialog must really be open, or the rejection below would prove nothing.
    ASSERT_NE(button->importer(), nullptr);
    button->importer()->reject();
    ASSERT_TRUE(waitFor([&] { return button->importer() == nullptr; }));
    EXPECT_EQ(chat().pending().size(), 4);
    EXPECT_TRUE(toasts.isEmpty());
}

} // namespace
} // namespace parlane::test

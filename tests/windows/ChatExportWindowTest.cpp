// The menu's export command reaches the chat of the key window only: with two windows open, each with
// a chat whose conversation is loaded, one save dialog opens, on the key window, for its conversation.
// Away from a chat, or with an unknown format, nothing happens.
#include "WindowsFixture.h"

#include "chat/ChatToolbar.h"
#include "chat/ChatViewModel.h"
#include "shell/WindowModel.h"

#include <QFileDialog>
#include <QVBoxLayout>

namespace parlane::test {
namespace {

class ChatExportWindowTest : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        restore();
        setUpFirstPasskey();
        // A stand-in chat screen: the toolbar over the window's chat, whose conversation is titled after
        // the window, mounted as the chat screen will mount it.
        services->chatScreen = [this](ChatViewModel& chat, MainWindow& window, QWidget* parent) {
            auto* screen = new QWidget(parent);
            WindowModel& model = window.model();
            ConversationDetail detail;
            detail.conversation.id = QStringLiteral("conv_export");
            detail.conversation.title = QStringLiteral("Fenêtre ") + QString::number(++m_screens);
            chat.setDetail(detail);
            auto* toolbar = new ChatToolbar(chat, model, *environment, screen);
            (new QVBoxLayout(screen))->addWidget(toolbar, 0, Qt::AlignTop);
            window.setExportHandler(toolbar, toolbar->exportHandler());
            return screen;
        };
    }

    static QList<QFileDialog*> openDialogs() {
        QApplication::processEvents();
        QList<QFileDialog*> dialogs;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                dialogs.append(dialog);
            }
        }
        return dialogs;
    }
    static void closeDialogs() {
        for (QFileDialog* dialog : openDialogs()) {
            dialog->reject();
        }
        QApplication::processEvents();
    }

private:
    int m_screens = 0;
};

TEST_F(ChatExportWindowTest, OnlyTheKeyWindowsChatExports) {
    MainWindow* first = openWindow(QStringLiteral("windows/main-0"));
    MainWindow* second = openWindow(QStringLiteral("windows/main-1"));
    ASSERT_TRUE(second->isActiveWindow());

    bus.postExport(ExportFormat::markdown);
    QList<QFileDialog*> dialogs = openDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0]->parentWidget(), second);
    EXPECT_TRUE(dialogs[0]->selectedFiles().value(0).contains(QStringLiteral("Fenêtre 2")));
    closeDialogs();

    activate(*first);
    bus.post(QStringLiteral("parlane.export"), QStringLiteral("json"));
    bus.post(QStringLiteral("parlane.export"), QStringLiteral("md")); // no such format
    dialogs = openDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0]->parentWidget(), first);
    EXPECT_TRUE(dialogs[0]->selectedFiles().value(0).endsWith(QStringLiteral(".json")));
    EXPECT_TRUE(dialogs[0]->selectedFiles().value(0).contains(QStringLiteral("Fenêtre 1")));
    closeDialogs();

    // A library section has no chat to export.
    first->model().setDestination(Destination::library(LibrarySection::usage));
    QApplication::processEvents(); // the old chat screen goes
    bus.postExport(ExportFormat::pdf);
    EXPECT_TRUE(openDialogs().isEmpty());
}

} // namespace
} // namespace parlane::test

/*
 * Puts a real chat screen in a plain host window so that tests can drive it and read which page it
 * shows. A test gets a model from conversation(), passes it to openScreen(), then asks shownPage()
 * for the current page's object name.
 */
#pragma once
// The composer's fixture (an environment signed in to a devserver, the catalogue loaded, a window
// model) with a chat screen shown in a host window.
#include "app/composer/ComposerFixture.h"

#include "chat/ChatScreen.h"

#include <QStackedWidget>

namespace parlane::test {

class ChatScreenFixture : public ComposerFixture {
protected:
    // The screen holds on to the window model and environment it was given, so it goes before the
    // base class tears those down.
    void TearDown() override {
        screenHost.reset();
        ComposerFixture::TearDown();
    }

    ChatViewModel& conversation(const QString& id) { return environment->chatModel(id, window->draftKey()); }

    ChatScreen& openScreen(ChatViewModel& chat, QSize size = QSize(1000, 700)) {
        screenHost = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(screenHost.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new ChatScreen(chat, *window, *environment, screenHost.get());
        layout->addWidget(screen);
        screenHost->resize(size);
        screenHost->show();
        QApplication::processEvents();
        return *screen;
    }

    static QString shownPage(const ChatScreen& chatScreen) {
        QWidget* current = chatScreen.contentStack()->currentWidget();
        return current == nullptr ? QString() : current->objectName();
    }

    static Message message(const QString& id, MessageRole role, std::optional<double> cost = std::nullopt) {
        Message made;
        made.id = id;
        made.role = role;
        made.text = QStringLiteral("Texte de ") + id;
        made.costUsd = cost;
        return made;
    }

    std::unique_ptr<QWidget> screenHost;
    // Owned by screenHost through Qt's parent link; invalid once the host is reset or replaced.
    ChatScreen* screen = nullptr;
};

} // namespace parlane::test

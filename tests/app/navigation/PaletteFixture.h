#pragma once
// The fixture's environment with the catalogue, the projects, the prompts and the conversation list
// loaded from the devserver, and helpers to build the palette's list for this window.
#include "NavigationFixture.h"

#include "palette/PaletteContext.h"
#include "palette/PaletteItem.h"
#include "palette/PaletteSources.h"
#include "support/TestSupport.h"

namespace parlane::test {

class PaletteFixture : public NavigationFixture {
protected:
    void SetUp() override {
        NavigationFixture::SetUp();
        loadStores();
    }

    void loadStores() {
        bool catalog = false;
        bool prompts = false;
        bool conversations = false;
        environment->catalog().load(&owner, [&] { catalog = true; });
        environment->catalog().loadPromptsIfNeeded(&owner, [&] { prompts = true; });
        environment->conversations().refresh(&owner, [&] { conversations = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return catalog && prompts && conversations; }, patience(20'000)));
    }

    // The window shows conversation `id` (a new chat without one); its view model, with settings of
    // our choosing.
    ChatViewModel& showChat(const std::optional<QString>& id) {
        window->setDestination(Destination::chat(id));
        return environment->chatModel(id, window->draftKey());
    }
    void showLibrary(LibrarySection section) { window->setDestination(Destination::library(section)); }

    PaletteContext context(ChatViewModel* chat = nullptr) {
        PaletteContext made{*window, *environment, chat};
        made.openSettingsTab = [this](SettingsTab tab) { openedTabs.append(tab); };
        made.fillPrompt = [this](const Prompt& prompt) { filledPrompts.append(prompt.id); };
        return made;
    }
    QList<PaletteItem> build(const QString& query, ChatViewModel* chat = nullptr) {
        return buildPaletteItems(query, context(chat));
    }

    static QStringList ids(const QList<PaletteItem>& items) {
        QStringList list;
        for (const PaletteItem& item : items) {
            list.append(item.id);
        }
        return list;
    }
    static QList<PaletteItem> inSection(const QList<PaletteItem>& items, PaletteItem::Section section) {
        QList<PaletteItem> kept;
        for (const PaletteItem& item : items) {
            if (item.section == section) {
                kept.append(item);
            }
        }
        return kept;
    }
    static const PaletteItem* find(const QList<PaletteItem>& items, const QString& id) {
        for (const PaletteItem& item : items) {
            if (item.id == id) {
                return &item;
            }
        }
        return nullptr;
    }

    QObject owner; // the loads' context
    QList<SettingsTab> openedTabs;
    QStringList filledPrompts;
};

} // namespace parlane::test

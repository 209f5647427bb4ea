#pragma once
// A signed-in client with the catalogue and conversation stores the projects screen uses, the toasts
// and save requests it made, and a window model; the projects live in the devserver's store.
#include "EndpointFixture.h"

#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "library/ProjectServices.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "shell/WindowModel.h"
#include "support/TestSupport.h"

#include <memory>

namespace parlane::test {

class ProjectsFixture : public EndpointFixture {
protected:
    struct Toast {
        QString text;
        bool isError = false;
        bool operator==(const Toast&) const = default;
    };
    struct SaveOffer {
        QByteArray data;
        QString name;
        QString mime;
    };

    void SetUp() override {
        EndpointFixture::SetUp();
        preferences = std::make_unique<Preferences>(std::make_shared<MemorySettingsStore>());
        catalog = std::make_unique<CatalogStore>(*client, nullptr);
        conversations = std::make_unique<ConversationStore>(*client, nullptr, *preferences);
    }
    void TearDown() override {
        actions.reset();
        conversations.reset();
        catalog.reset();
        EndpointFixture::TearDown();
    }

    ProjectServices services() {
        return ProjectServices{*client,
                               *catalog,
                               *conversations,
                               actions.get(),
                               [this](const QString& text, bool isError) {
                                   toasts.append({text, isError});
                               },
                               [this](const DownloadedFile& file, const QString& name, const QString& mime) {
                                   offers.push_back({contents(file), name, mime});
                               }};
    }

    bool waitFor(const std::function<bool()>& condition, int milliseconds = 20'000) {
        return QTest::qWaitFor(condition, patience(milliseconds));
    }

    std::vector<devserver::RecordedRequest> requestsTo(const std::string& method, const std::string& path) {
        return server.state().requestsTo(path, method);
    }

    // Outlives every screen, as the application environment does.
    std::unique_ptr<QObject> actions = std::make_unique<QObject>();
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<CatalogStore> catalog;
    std::unique_ptr<ConversationStore> conversations;
    WindowModel window;
    QList<Toast> toasts;
    std::vector<SaveOffer> offers;
};

} // namespace parlane::test

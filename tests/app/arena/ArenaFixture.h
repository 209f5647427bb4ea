#pragma once
// An Arena view model over a signed-in client and the devserver, with the catalogue, the conversation
// list and the toasts it works with, on a manual clock; helpers to load the demo catalogue, run a
// comparison, and wait for the model's operations.
#include "e2e/EndpointFixture.h"
#include "support/QStringPrinter.h"

#include "api/ArenaEndpoints.h"
#include "areas/CompareArea.h"
#include "areas/CompareScript.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "design/ToastCenter.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <memory>

namespace parlane::test {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using devserver::CompareArea;
using devserver::CompareOptions;
using devserver::Fault;

class ArenaFixture : public EndpointFixture {
protected:
    void SetUp() override {
        EndpointFixture::SetUp();
        options.pace = 2ms;
        options.thinking = 0ms;
        server.compare().setOptions(options);
        preferences = std::make_unique<Preferences>(std::make_shared<MemorySettingsStore>());
        catalog = std::make_unique<CatalogStore>(*client, nullptr);
        conversations = std::make_unique<ConversationStore>(*client, nullptr, *preferences);
        toasts = std::make_unique<ToastCenter>(clock);
        model = std::make_unique<ArenaViewModel>(
            ArenaServices{*client, *catalog, *conversations, *toasts, clock});
    }
    void TearDown() override {
        model.reset();
        toasts.reset();
        conversations.reset();
        catalog.reset();
        preferences.reset();
        EndpointFixture::TearDown();
    }

    // ---- the catalogue ----
    void loadCatalog() {
        bool finished = false;
        catalog->load(&context, [&finished] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    }
    static AIModel made(const QString& id, const QString& provider = u"openai"_s, bool favorite = false,
                        const QString& kind = u"chat"_s) {
        AIModel fields;
        fields.id = id;
        fields.displayName = id;
        fields.provider = provider;
        fields.kind = kind;
        fields.favorite = favorite;
        fields.available = true;
        return AIModel::make(fields);
    }
    void useCatalog(const QList<AIModel>& models) {
        ModelCatalog applied;
        applied.models = models;
        catalog->apply(applied);
    }

    // ---- running ----
    // Selects two demo models (once) and a prompt, and starts.
    void startRun(const QStringList& models = {u"claude-sonnet-4"_s, u"gpt-4.1"_s}) {
        for (const QString& id : models) {
            if (!model->selected().contains(id)) {
                model->toggleModel(id);
            }
        }
        if (model->prompt().isEmpty()) {
            model->setPrompt(u"Deux jours à Québec ?"_s);
        }
        model->start();
        ASSERT_TRUE(model->running());
    }
    void waitRunEnded() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->running(); }, patience(20'000)));
    }
    // Waits until the run's "start" frame was applied.
    void waitStarted() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->comparisonId().has_value(); }, patience(20'000)));
    }
    // Waits until the history load that ends a run (or any other) is over.
    void waitHistory() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->historyLoading(); }, patience(20'000)));
    }
    // Waits until the run's follower waits to re-attach (its timer beside the 33 ms one), lets `delay`
    // pass, and waits for the re-attach request.
    void passReattachWait(std::chrono::milliseconds delay = 1s) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingCount() == 2 || !model->running(); },
                                    patience(20'000)));
        ASSERT_TRUE(model->running());
        EXPECT_TRUE(model->isReconnecting());
        const size_t before = reattaches().size();
        clock.advance(delay);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reattaches().size() > before; }, patience(20'000)));
    }
    std::vector<devserver::RecordedRequest> reattaches() {
        return server.state().requestsTo("/api/chat/stream");
    }
    QString answer(const char* model) const {
        return QString::fromStdString(devserver::CompareScript::answerText(model));
    }
    std::vector<devserver::RecordedRequest> cancels() {
        return server.state().requestsTo("/api/chat/cancel");
    }
    // The cancels the client sent: it sends one inside the call that decides it, or never.
    size_t cancelsSent() const { return recording.sentTo("/api/chat/cancel").size(); }

    // ---- waiting for operations ----
    template <typename Start> void run(Start start) {
        bool finished = false;
        start([&finished] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    }
    bool open(const QString& id, bool fromRun = false) {
        std::optional<bool> shown;
        model->openComparison(id, fromRun, &context, [&shown](bool value) { shown = value; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.has_value(); }, patience(20'000)));
        return shown.value_or(false);
    }
    std::optional<QString> adopt(const QString& modelId, const std::optional<QString>& conversationId) {
        std::optional<std::optional<QString>> target;
        model->adopt(modelId, conversationId, &context,
                     [&target](std::optional<QString> id) { target = id; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return target.has_value(); }, patience(20'000)));
        return target.value_or(std::nullopt);
    }
    QString toastText() const { return toasts->current() ? toasts->current()->text : QString(); }

    CompareOptions options;
    ManualClock clock;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<CatalogStore> catalog;
    std::unique_ptr<ConversationStore> conversations;
    std::unique_ptr<ToastCenter> toasts;
    std::unique_ptr<ArenaViewModel> model;
};

} // namespace parlane::test

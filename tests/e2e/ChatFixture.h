/*
 * Builds the client side of a chat from its stores and engine, wired to the devserver, and takes
 * it apart again around each derived test. The cache comes first and is lent to the stores; chats
 * borrow the whole set through services(), so they have to go before it. Two kinds of time run
 * side by side: delays follow the manual clock and pass when a test advances it, while answers
 * from the server and the cache arrive through Qt's event loop in real time. The helpers turn such
 * callbacks into waits, so a test can read as a plain sequence of steps.
 */
#pragma once
// A signed-in client against the devserver with everything a chat works with: a private in-memory
// cache, throw-away preferences, the catalogue and conversation stores, the engine on a manual clock
// and the outbox; helpers to make chats, to wait, and to read and fill the cache.
#include "EndpointFixture.h"

#include "cache/CacheStore.h"
#include "cache/DraftOutbox.h"
#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ConversationStore.h"
#include "chat/HiddenChats.h"
#include "shell/MemorySettingsStore.h"
#include "shell/Preferences.h"
#include "streaming/GenerationEngine.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QString>

#include <memory>
#include <string>

namespace parlane::test {

// The seeded conversation that the chat tests open.
inline const QString alpha = QStringLiteral("conv_alpha");
inline const std::string alphaPath = "/api/conversations/conv_alpha";

class ChatFixture : public EndpointFixture {
protected:
    // The order follows the dependencies: the base class supplies the client, the cache must exist
    // before the stores that point to it, and the preferences before the conversation store.
    void SetUp() override {
        EndpointFixture::SetUp();
        auto opened = CacheStore::open(std::nullopt);
        // When this fails GoogleTest skips the test body but still runs TearDown, which therefore
        // has to cope with members that were never made; resetting an empty pointer does nothing.
        ASSERT_TRUE(opened.ok());
        cache = std::move(opened).value();
        preferences = std::make_unique<Preferences>(std::make_shared<MemorySettingsStore>());
        catalog = std::make_unique<CatalogStore>(*client, cache.get());
        conversations = std::make_unique<ConversationStore>(*client, cache.get(), *preferences);
        outbox = std::make_unique<DraftOutbox>(cache.get());
        // The timing keeps its default values but is measured on the fixture's clock.
        engine = std::make_unique<GenerationEngine>(
            *client, GenerationTiming{}, [] { return true; }, clock);
    }
    // The reverse of the order in SetUp. Chats hold on to the services and go first, the cache
    // goes after the stores that point to it, and the base class with its client goes last.
    void TearDown() override {
        chats.clear();
        engine.reset();
        outbox.reset();
        conversations.reset();
        catalog.reset();
        preferences.reset();
        cache.reset();
        EndpointFixture::TearDown();
    }

    // Filled by position, so the list has to follow the order of the fields in ChatServices. The
    // last three are left empty.
    ChatServices services() {
        return ChatServices{*client,     cache.get(), *catalog,     *conversations,
                            *engine,     *outbox,     *preferences, clock,
                            hiddenChats, {},          {},           {}};
    }
    // A chat owned by the fixture.
    ChatViewModel& chat(std::optional<QString> conversationId) {
        // Each chat sits behind its own pointer, so a reference handed out earlier stays valid
        // when the vector grows.
        chats.push_back(std::make_unique<ChatViewModel>(std::move(conversationId), services()));
        return *chats.back();
    }

    // ---- waiting ----
    void refresh() {
        bool finished = false;
        conversations->refresh(&context, [&finished] { finished = true; });
        // This limit is real time; moving the manual clock does not shorten it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    }
    void refreshQuietly() {
        bool finished = false;
        conversations->refreshQuietly(&context, [&finished] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    }
    void load(ChatViewModel& chat, bool resumeLive = false) {
        bool finished = false;
        chat.load(resumeLive, &context, [&finished] { finished = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, patience(20'000)));
    }
    // Starts a known conversation and waits for its load.
    void start(ChatViewModel& chat) {
        // The wait ends as soon as the chat is not loading, so it relies on start() marking the
        // chat as loading before it returns.
        chat.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chat.isLoading(); }, patience(20'000)));
    }
    Result<void, APIError> update(const QString& id, const ConversationPatch& patch) {
        // The optional stays empty until the callback has come, which tells "no answer yet" from a
        // failed result; a failure is handed back for the test to judge.
        std::optional<Result<void, APIError>> outcome;
        conversations->update(id, patch, &context, [&outcome](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }
    Result<void, APIError> remove(const QString& id) {
        std::optional<Result<void, APIError>> outcome;
        conversations->deleteConversation(id, &context,
                                          [&outcome](auto result) { outcome = std::move(result); });
        return wait(outcome);
    }
    // Waits until the cache has done everything asked of it so far (it works through one queue).
    void drainCache() {
        // The statistics themselves are ignored. Being queued behind the earlier work, their
        // answer marks the moment that work is done.
        bool read = false;
        cache->stats(&context, [&read](auto) { read = true; });
        ASSERT_TRUE(QTest::qWaitFor([&read] { return read; }, patience(20'000)));
    }

    // ---- the cache ----
    template <typename T, typename Ask> T cacheRead(Ask ask) {
        // The caller names T, since it cannot be deduced from the lambda, and passes a function
        // that starts the read with the callback it is given. An error or a timeout marks the test
        // as failed and returns a default T, so the caller still gets a value.
        std::optional<CacheResult<T>> outcome;
        ask([&outcome](CacheResult<T> result) { outcome = std::move(result); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, patience(10'000)));
        EXPECT_TRUE(outcome && outcome->ok());
        return outcome && outcome->ok() ? outcome->value() : T();
    }
    QList<Conversation> cachedList(ConversationFilter filter) {
        return cacheRead<QList<Conversation>>(
            [&](auto done) { cache->conversations(filter, std::nullopt, 1000, &context, done); });
    }
    std::optional<ConversationDetail> cachedDetail(const QString& id) {
        // No value means the cache holds no such detail. A failed read also ends here, but
        // cacheRead has then already failed the test.
        const auto stored = cacheRead<std::optional<CacheStore::CachedDetail>>(
            [&](auto done) { cache->detail(id, &context, done); });
        return stored ? std::optional<ConversationDetail>(stored->detail) : std::nullopt;
    }
    void cacheDetail(const ConversationDetail& detail) {
        // A write answers with a bare status, while cacheRead waits for a result with a value, so
        // success is turned into true and an error is passed on. The helper thus returns after the
        // write has been answered.
        cacheRead<bool>([&](auto done) {
            cache->saveDetail(detail, &context, [done](CacheStatus status) {
                done(status.ok() ? CacheResult<bool>(true) : CacheResult<bool>(status.error()));
            });
        });
    }
    void cacheConversation(const Conversation& conversation) {
        cacheRead<bool>([&](auto done) {
            cache->upsertConversation(conversation, &context, [done](CacheStatus status) {
                done(status.ok() ? CacheResult<bool>(true) : CacheResult<bool>(status.error()));
            });
        });
    }

    // ---- the server's data ----
    // The devserver's detail of `id`, decoded.
    ConversationDetail serverDetail(const QString& id) {
        // The devserver's text goes through the client's own parser and decoder, which makes it
        // comparable with what a chat holds. An unknown id fails the test and is read as an empty
        // object.
        const auto text = server.state().conversations().detailJson(id.toStdString());
        EXPECT_TRUE(text.has_value());
        const std::optional<JSONValue> json =
            JSONValue::parse(QByteArray::fromStdString(text.value_or("{}")));
        const auto detail = ConversationDetail::decode(json.value_or(JSONValue()));
        return detail.ok() ? detail.value() : ConversationDetail();
    }
    static QStringList idsOf(const QList<Conversation>& list) {
        QStringList ids;
        for (const Conversation& conversation : list) {
            ids.append(conversation.id);
        }
        return ids;
    }
    // A larger minutesAgo gives an older conversation: with 5, the last message is 300 seconds old
    // and the creation 360, so creation comes before the last message.
    static Conversation conversation(const QString& id, qint64 minutesAgo, bool pinned = false) {
        Conversation made;
        made.id = id;
        made.title = id;
        made.pinned = pinned;
        made.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo - 60);
        made.lastMessageAt = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        made.messageCount = 2;
        return made;
    }

    // Declared ahead of the engine and the chats that are given it, so it is destroyed after them.
    ManualClock clock;
    std::unique_ptr<CacheStore> cache;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<CatalogStore> catalog;
    std::unique_ptr<ConversationStore> conversations;
    std::unique_ptr<DraftOutbox> outbox;
    std::unique_ptr<GenerationEngine> engine;
    HiddenChats hiddenChats; // outlives the chats
    std::vector<std::unique_ptr<ChatViewModel>> chats;
};

} // namespace parlane::test

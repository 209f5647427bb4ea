#pragma once
// Chats that run turns against the devserver, in virtual time: the clock moves while the test waits,
// so the engine's back-offs, the 33 ms publication, the draft and suggestion pauses and the reload
// after a stop pass at once; a wait ends on what must have happened, never after a set time. Records
// what the chat hands to the application (errors shown, completion notices, conversations filed under
// their new id) and reads what the client sent and the server received.
#include "ChatFixture.h"

#include "JsonRead.h"
#include "areas/ChatArea.h"
#include "support/TestSupport.h"

#include <chrono>

namespace parlane::test {

using namespace std::chrono_literals;

class TurnFixture : public ChatFixture {
protected:
    void SetUp() override {
        ChatFixture::SetUp();
        server.chat().setPace(1ms);
    }

    // A chat whose application callbacks are recorded here.
    ChatViewModel& turnChat(std::optional<QString> conversationId) {
        ChatServices recorded = services();
        recorded.showError = [this](const QString& message) { errorsShown.append(message); };
        recorded.notifyCompletion = [this](ChatViewModel&, const Message& message) {
            notices.append(message);
        };
        recorded.registerConversation = [this](ChatViewModel&, const QString& id) { filedUnder.append(id); };
        chats.push_back(std::make_unique<ChatViewModel>(std::move(conversationId), recorded));
        return *chats.back();
    }
    // A chat of a known conversation, loaded.
    ChatViewModel& loadedChat(const QString& conversationId) {
        ChatViewModel& chat = turnChat(conversationId);
        start(chat);
        return chat;
    }

    // ---- waiting in virtual time ----
    // Waits for `done`, moving the clock 50 ms at each look.
    bool waitFor(const std::function<bool()>& done, int realMs = 20'000) {
        return QTest::qWaitFor(
            [&] {
                clock.advance(50ms);
                return done();
            },
            patience(realMs));
    }
    // Waits until the chat is at rest and what its end set going is over (the reload, the list's
    // refresh, their cache writes).
    void finish(ChatViewModel& chat) {
        ASSERT_TRUE(waitFor([&] { return chat.phase() == GenerationPhase::Idle; }));
        settleVirtually();
    }
    // Moves the clock 50 ms at each look until nothing is left to happen: no timer waiting, no
    // exchange going on, the cache done with what it was given, and a pass of the event loop over
    // what is queued finding nothing (each of those may set the next going).
    void settleVirtually() {
        ASSERT_TRUE(waitFor([&] {
            if (clock.pendingCount() > 0 || !recording.idle()) {
                return false;
            }
            const size_t started = recording.exchanges().size();
            const quint64 calls = recording.queuedCalls();
            drainCache();
            // The cache's answer to the drain is one queued call and the quiet pass's marker another.
            // Any more was the client's own work, handled while the drain waited: a reloaded detail
            // whose cache write was queued behind the drain and has not answered yet, for one.
            return recording.passIsQuiet() && recording.queuedCalls() == calls + 2 &&
                   clock.pendingCount() == 0 && recording.idle() && recording.exchanges().size() == started;
        }));
    }

    // Keeps in `last` each answer `chat` publishes, while `watcher` lives: a turn may be over before
    // a test looks at `live`.
    static void rememberLive(ChatViewModel& chat, QObject& watcher, std::optional<Message>& last) {
        QObject::connect(&chat, &ChatViewModel::liveChanged, &watcher, [&chat, &last] {
            if (chat.live()) {
                last = chat.live();
            }
        });
    }

    // ---- what the client sent: exact as soon as the call or the timer that sends it has run ----
    // The bodies of the POST and PUT requests the client sent to `path`, read.
    std::vector<devserver::JsonNode> sentBodies(const std::string& path) const {
        std::vector<devserver::JsonNode> read;
        for (const HTTPRequest& request : recording.sentTo(path)) {
            if (request.method == "POST" || request.method == "PUT") {
                read.push_back(
                    devserver::readJson(request.body.toStdString()).value_or(devserver::JsonNode()));
            }
        }
        return read;
    }
    // Waits, in real time only, until every exchange the client started with `path` has been
    // answered and its answer handled.
    void waitAnswered(const std::string& path) { ASSERT_TRUE(recording.waitOver(path)) << path; }

    // ---- what the server received ----
    std::vector<devserver::RecordedRequest> posts(const std::string& path) {
        std::vector<devserver::RecordedRequest> found;
        for (const auto& request : server.state().requestsTo(path)) {
            if (request.method == "POST" || request.method == "PUT") {
                found.push_back(request);
            }
        }
        return found;
    }
    // The last body posted to `path`, read.
    devserver::JsonNode lastBody(const std::string& path) {
        const auto all = posts(path);
        EXPECT_FALSE(all.empty()) << path;
        return devserver::readJson(all.empty() ? "{}" : all.back().body).value_or(devserver::JsonNode());
    }
    size_t detailLoads(const QString& conversationId) {
        return server.state().requestsTo("/api/conversations/" + conversationId.toStdString()).size();
    }
    static PendingAttachment readyFile(const QString& id, const QString& mime, const QString& name) {
        Attachment attachment;
        attachment.id = id;
        attachment.mime = mime;
        attachment.filename = name;
        attachment.sizeBytes = 2048;
        return PendingAttachment::ready(attachment);
    }

    // The recorded callbacks.
    QStringList errorsShown;
    QList<Message> notices;
    QStringList filedUnder;
};

} // namespace parlane::test

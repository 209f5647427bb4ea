/*
 * Serves the change feed in two ways, as a single answer to a poll and as an open event stream,
 * and lets a test change a conversation as another device would. Such a change goes to the
 * conversation store first and is then recorded in the feed, from where polls and open streams
 * pick it up by sequence number. Each stream holds its own position in a shared Follower, greets
 * once, then polls the feed until there is something to write.
 */
#include "areas/SyncArea.h"

#include "JsonRead.h"
#include "JsonText.h"

#include <algorithm>
#include <memory>

namespace devserver {

namespace {

// Missing, unreadable, overflowing and negative values count as 0, the start of the log.
long long afterParam(const httplib::Request& request) {
    try {
        return request.has_param("after") ? std::max(0LL, std::stoll(request.get_param_value("after"))) : 0;
    } catch (...) {
        return 0;
    }
}

// A negative id leaves the "id:" line out, so greetings and resyncs don't move the position a
// client resumes from; change events carry theirs.
std::string eventBlock(const std::string& name, const std::string& data, long long id = -1) {
    std::string block = id >= 0 ? "id: " + std::to_string(id) + "\n" : std::string();
    return block + "event: " + name + "\ndata: " + data + "\n\n";
}

std::string changesArray(const std::vector<ChangeRecord>& changes) {
    std::vector<std::string> elements;
    for (const ChangeRecord& change : changes) {
        elements.push_back(change.json());
    }
    return jsonArray(elements);
}

// One open event stream: where it stands and which control generations it was opened under.
struct Follower {
    // Sequence number of the last change put into the stream's text; the next read starts after
    // it.
    long long position = 0;
    bool greeted = false;
    // Compared with the feed's current counters: a difference means a drop or silence was ordered
    // after this stream opened. Streams opened later start with the new counters and are not
    // affected.
    ChangeFeed::Controls openedUnder;
    std::chrono::steady_clock::time_point lastWrite = std::chrono::steady_clock::now();
};

// The head is read before the changes, so a change recorded in between may be listed with a number
// above "head". A client that goes on from "head" then gets it twice rather than missing it.
void answerFeed(ChangeFeed& feed, const httplib::Request& request, httplib::Response& response) {
    const long long after = afterParam(request);
    const bool truncated = feed.isForgotten(after);
    const long long head = feed.head();
    Routes::json(response, 200,
                 JsonObject()
                     .raw("events", changesArray(feed.after(after)))
                     .number("head", head)
                     .boolean("truncated", truncated)
                     .raw("runs", "[]")
                     .text("serverTime", ChangeFeed::nowText())
                     .str());
}

} // namespace

bool SyncArea::applyElsewhere(DevState& state, const std::string& action, const std::string& conversationId,
                              const std::string& text) {
    DevConversations& conversations = state.conversations();
    ChangeFeed& feed = state.changes();
    if (action == "rename") {
        // The title is written as JSON and read back, because patch() takes a parsed body.
        const std::optional<JsonNode> body = readJson(JsonObject().text("title", text).str());
        if (!body || !conversations.patch(conversationId, *body)) {
            return false;
        }
        // Recorded only after the store accepted the change, so a failed rename announces nothing.
        feed.record("conversation", conversationId);
        return true;
    }
    if (action == "delete") {
        if (!conversations.remove(conversationId)) {
            return false;
        }
        feed.record("conversation", conversationId, true);
        return true;
    }
    if (action == "message") {
        const std::optional<std::string> message =
            conversations.appendMessage(conversationId, "assistant", text);
        if (!message) {
            return false;
        }
        // One message makes two changes, the message and then its conversation; the head reported
        // by the route therefore covers both.
        feed.record("message", *message);
        feed.record("conversation", conversationId);
        return true;
    }
    return false;
}

void SyncArea::install(Routes& routes) {
    DevState& state = routes.state();
    routes.post("/api/dev/elsewhere", [&state](const httplib::Request& request, httplib::Response& response) {
        const std::optional<JsonNode> body = readJson(request.body);
        const std::string action = body ? body->string("action").value_or("") : "";
        const std::string id = body ? body->string("conversationId").value_or("") : "";
        // Unknown actions are turned away here, so a false from applyElsewhere can be answered as
        // an unknown conversation. It also stops a missing body, whose action is empty, before the
        // body is dereferenced below.
        if (action != "rename" && action != "delete" && action != "message") {
            Routes::error(response, 400, "Action inconnue.", "bad_request");
            return;
        }
        if (!applyElsewhere(state, action, id, body->string("text").value_or(""))) {
            Routes::error(response, 404, "Conversation introuvable.", "not_found");
            return;
        }
        Routes::json(response, 200,
                     JsonObject().boolean("ok", true).number("seq", state.changes().head()).str());
    });
    routes.get("/api/sync", [&routes, &state](const httplib::Request& request, httplib::Response& response) {
        if (routes.requireSession(request, response)) {
            answerFeed(state.changes(), request, response);
        }
    });
    routes.get("/api/events", [&routes, &state](const httplib::Request& request,
                                                httplib::Response& response) {
        if (!routes.requireSession(request, response)) {
            return;
        }
        auto follower = std::make_shared<Follower>();
        follower->position = afterParam(request);
        // Taken when the request arrives, before the first write, so a drop ordered from here on
        // reaches this stream.
        follower->openedUnder = state.changes().controls();
        response.status = 200;
        response.set_header("Cache-Control", "no-cache");
        // Exactly "text/event-stream": any other text type would be compressed and held back.
        response.set_chunked_content_provider("text/event-stream", [&state, follower](
                                                                       size_t, httplib::DataSink& sink) {
            ChangeFeed& feed = state.changes();
            std::string text;
            if (!follower->greeted) {
                follower->greeted = true;
                // Read once, so the greeting, the position and the resync agree. With after=50 and
                // a head of 12 the position becomes 12 and change 13 is sent; left at 50, the
                // stream would skip everything up to 51.
                const long long head = feed.head();
                text = eventBlock("hello", JsonObject().number("head", head).raw("runs", "[]").str());
                // A client ahead of this log goes back to its head: what is recorded after the greeting
                // must reach it even when its number lies below the client's old position.
                follower->position = std::min(follower->position, head);
                // Part of the gap is lost, so the client is told to reload and the stream
                // continues from the head instead of sending the remainder.
                if (feed.isForgotten(follower->position)) {
                    text += eventBlock("resync", JsonObject().number("head", head).str());
                    follower->position = head;
                }
            }
            // Skipped on the greeting call, whose text is already filled. Otherwise it turns until
            // there is something to send or the stream ends.
            while (text.empty()) {
                const ChangeFeed::Controls controls = feed.controls();
                if (controls.drops != follower->openedUnder.drops) {
                    return Routes::cut(state, sink); // the chunked body never ends
                }
                // A silenced stream stays open but sends neither changes nor keep-alives, like a
                // connection that has gone dead unnoticed.
                const bool silent = controls.silences != follower->openedUnder.silences;
                if (!silent) {
                    const std::vector<ChangeRecord> changes = feed.after(follower->position);
                    // Silenced while reading: what was read must not go out either.
                    if (feed.controls().silences != follower->openedUnder.silences) {
                        // The position has not moved yet, so the changes just read are dropped
                        // without being marked as sent.
                        continue;
                    }
                    for (const ChangeRecord& change : changes) {
                        text += eventBlock("change", change.json(), change.seq);
                        follower->position = change.seq;
                    }
                    // Idle time runs from the last write, so real changes put the next keep-alive
                    // off.
                    if (text.empty() &&
                        std::chrono::steady_clock::now() - follower->lastWrite >= controls.keepAlive) {
                        text = ": keep-alive\n\n";
                    }
                }
                // Looks again every 10 ms, and gives up when the wait is interrupted or the client
                // can no longer be written to.
                if (text.empty() && (!state.pause(std::chrono::milliseconds(10)) || !sink.is_writable())) {
                    return false;
                }
            }
            follower->lastWrite = std::chrono::steady_clock::now();
            return sink.write(text.data(), text.size());
        });
    });
}

} // namespace devserver

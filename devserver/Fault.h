#pragma once
// Fault: a scripted misbehaviour, answered in place of a route's normal answer. Tests script them
// per path through DevState::script().
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct Fault {
    enum class Kind {
        Answer,   // a fixed status, headers and body (errors, bad bodies)
        Redirect, // 302 to `location`
        Drop,     // status 200, `body` written, then the connection is cut mid-answer
        Stall,    // status 200, `body` written, then nothing until the client gives up or the server stops
        Hang,     // nothing at all, not even a head, until the client gives up or the server stops
        Delay,    // the route's own answer, after `delayMs` (so a test can order overlapping answers)
        Flood,    // status 200 and `floodBytes` of filler, with a length or chunked, while the client reads
    };

    // How far a flood got: bytes written, and whether it is over (all sent, or the client left).
    struct FloodMeter {
        std::atomic<long long> written{0};
        std::atomic<bool> over{false};
    };

    Kind kind = Kind::Answer;
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType = "application/json";
    std::string body;
    std::string location;
    int delayMs = 0; // Delay: before the route's answer; other kinds: before the fault's own
    long long floodBytes = 0;
    bool floodAnnounced = false;
    std::shared_ptr<FloodMeter> meter;

    // 401 with "x-pln-locked" and a server message.
    static Fault locked();
    // 403 {"code":"reauth_required"}.
    static Fault reauthRequired();
    // 429 with "retry-after" (as given, so tests may send dates or negatives).
    static Fault rateLimited(const std::string& retryAfter);
    // `status` with a JSON error body and "x-request-id".
    static Fault serverError(int status, const std::string& requestId);
    // 200 with an HTML body where JSON was expected.
    static Fault notJSON();
    static Fault redirect(const std::string& location);
    // For streams give exactly "text/event-stream" (other text types get compressed, which holds
    // the bytes back).
    static Fault drop(const std::string& contentType, const std::string& prefix);
    static Fault stall(const std::string& contentType, const std::string& prefix);
    static Fault hang();
    // The normal answer, held back `milliseconds` first.
    static Fault delay(int milliseconds);
    // `status` with `body` as JSON (an answer captured earlier, say).
    static Fault json(const std::string& body, int status = 200);
    // This fault, answered `milliseconds` late: an old answer made to arrive after a newer one.
    Fault after(int milliseconds) const;
    // An answer far larger than any client should take whole: `bytes` of filler, announced by a
    // Content-Length or sent chunked. Keep the fault's `meter` to see where the server stopped.
    static Fault flood(long long bytes, bool announced);
    // 200 with `body` encoded as `encoding` ("gzip", "deflate" or "br") and said so in
    // Content-Encoding, whatever the request's Accept-Encoding: a server that compresses regardless.
    static Fault encoded(const std::string& body, const std::string& contentType,
                         const std::string& encoding);
    // A JSON document of `bytes` bytes that compresses almost to nothing, encoded as `encoding`.
    static Fault compressedFlood(long long bytes, const std::string& encoding);
};

} // namespace devserver

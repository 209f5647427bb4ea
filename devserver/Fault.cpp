/*
 * Builds the Fault values that tests script. The factories start from a default Fault, a plain 200
 * answer of type application/json, and change just the fields their case needs. Nothing is sent
 * here: Routes later reads `kind` to choose how to answer and takes the other fields as parameters
 * of that kind.
 */
#include "Fault.h"

#include "Compression.h"
#include "JsonText.h"

#include <algorithm>

namespace devserver {

Fault Fault::locked() {
    Fault fault;
    fault.status = 401;
    fault.headers = {{"x-pln-locked", "1"}};
    fault.body = JsonObject().text("error", "Session verrouillée.").str();
    return fault;
}

Fault Fault::reauthRequired() {
    Fault fault;
    fault.status = 403;
    fault.body = JsonObject().text("error", "Confirmation requise.").text("code", "reauth_required").str();
    return fault;
}

Fault Fault::rateLimited(const std::string& retryAfter) {
    Fault fault;
    fault.status = 429;
    fault.headers = {{"retry-after", retryAfter}};
    return fault;
}

Fault Fault::serverError(int status, const std::string& requestId) {
    Fault fault;
    fault.status = status;
    fault.headers = {{"x-request-id", requestId}};
    fault.body = JsonObject().text("error", "Erreur interne.").text("code", "internal").str();
    return fault;
}

Fault Fault::notJSON() {
    Fault fault;
    fault.contentType = "text/html";
    fault.body = "<html><body>Bad gateway</body></html>";
    return fault;
}

Fault Fault::redirect(const std::string& target) {
    Fault fault;
    fault.kind = Kind::Redirect;
    fault.status = 302;
    fault.location = target;
    return fault;
}

Fault Fault::drop(const std::string& contentType, const std::string& prefix) {
    Fault fault;
    fault.kind = Kind::Drop;
    fault.contentType = contentType;
    fault.body = prefix;
    return fault;
}

Fault Fault::stall(const std::string& contentType, const std::string& prefix) {
    Fault fault;
    fault.kind = Kind::Stall;
    fault.contentType = contentType;
    fault.body = prefix;
    return fault;
}

Fault Fault::hang() {
    Fault fault;
    fault.kind = Kind::Hang;
    return fault;
}

Fault Fault::delay(int milliseconds) {
    Fault fault;
    // The one kind after which Routes still calls the route's own handler.
    fault.kind = Kind::Delay;
    fault.delayMs = milliseconds;
    return fault;
}

Fault Fault::json(const std::string& body, int status) {
    Fault fault;
    fault.status = status;
    fault.body = body;
    return fault;
}

Fault Fault::after(int milliseconds) const {
    // A copy, so the original can still be scripted without the wait. The copy shares the
    // original's `meter` pointer, so a flood made late still reports to the meter the test already
    // holds.
    Fault late = *this;
    late.delayMs = milliseconds;
    return late;
}

Fault Fault::flood(long long bytes, bool announced) {
    Fault fault;
    fault.kind = Kind::Flood;
    // A type cpp-httplib never compresses: every byte crosses the connection.
    fault.contentType = "application/octet-stream";
    fault.floodBytes = bytes;
    fault.floodAnnounced = announced;
    // Made here rather than when the flood starts, so a test can take the pointer before any
    // request arrives. Its fields are atomic because the server writes them while the test reads.
    fault.meter = std::make_shared<FloodMeter>();
    return fault;
}

Fault Fault::encoded(const std::string& body, const std::string& contentType, const std::string& encoding) {
    Fault fault;
    // Never a type cpp-httplib compresses itself: the body goes out exactly as encoded here.
    fault.contentType = contentType;
    fault.headers = {{"Content-Encoding", encoding}};
    fault.body = compressed(body, encoding);
    return fault;
}

Fault Fault::compressedFlood(long long bytes, const std::string& encoding) {
    const std::string head = "{\"data\":\"";
    const std::string tail = "\"}";
    std::string document = head;
    // The filler makes up what the 9 bytes of head and 2 of tail leave: 100 bytes asked for means
    // 89 times 'x'. Below 11 the max keeps the count at zero instead of letting it wrap in the
    // cast, and the document is then 11 bytes long.
    document.append(static_cast<size_t>(
                        std::max<long long>(0, bytes - static_cast<long long>(head.size() + tail.size()))),
                    'x');
    document += tail;
    return encoded(document, "application/octet-stream", encoding);
}

} // namespace devserver

#pragma once
// URLSessionTransport: the real HTTPTransport, over one QNetworkAccessManager for the process.
//
// Qt keeps no cookies, cache or credentials of its own here: the API client's cookie jar is the only
// keeper of the session cookie (a jar that refuses everything, manual cookie attributes, AlwaysNetwork,
// no cache). Every request carries "Accept-Language: fr-CA,fr;q=0.9,en;q=0.8", accepts TLS 1.2 or later
// and follows redirects only within its origin (same scheme, host and port, at most 5), so the
// hand-set Cookie header never leaves the server and https is never downgraded. TLS errors are never
// ignored. Statuses come from the status attribute; every HTTP status is an answer.
//
// Bodies travel unencoded ("Accept-Encoding: identity", Qt 6.4 not decoding every encoding whole): an
// answer encoded all the same, or one Qt reports an error for beside a successful status (its
// "Decompression failed"), is a failure, never a success with an empty or cut body.
//
// Time-outs: the request's own time-out is the idle limit (no data for that long ends the exchange);
// a per-reply timer caps a whole transfer at 1,800 s. Sizes: an answer taken whole (send, upload)
// fails with TooLarge past the request's `maxBodyBytes`, and its connection is dropped.
#include "api/HTTPTransport.h"

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace parlane {

class URLSessionTransport final : public HTTPTransport {
public:
    struct Limits {
        // Idle limit for a request that states none.
        int idleTimeoutMs = 60'000;
        // The longest a whole transfer may take.
        int transferCapMs = 1'800'000;
    };

    explicit URLSessionTransport(int timeoutSeconds);
    explicit URLSessionTransport(Limits limits);
    // Aborts every exchange still running; none of them reports afterwards.
    ~URLSessionTransport() override;
    URLSessionTransport(const URLSessionTransport&) = delete;
    URLSessionTransport& operator=(const URLSessionTransport&) = delete;

    Call send(const HTTPRequest& request, QObject* context, Done done) override;
    TransportStream* stream(const HTTPRequest& request, QObject* context) override;
    Call upload(const HTTPRequest& request, Progress progress, QObject* context, Done done) override;

    static constexpr const char* acceptLanguage = "fr-CA,fr;q=0.9,en;q=0.8";

private:
    QNetworkReply* start(const HTTPRequest& request);

    Limits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace parlane

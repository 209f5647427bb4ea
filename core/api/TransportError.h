#pragma once
// TransportError: a failure to get an HTTP answer at all. Every HTTP status, 404 and 500 included,
// is an answer, never a TransportError.
#include <QString>

namespace parlane {

struct TransportError {
    enum class Code {
        Cancelled,         // the exchange was aborted
        TimedOut,          // no data for the idle time-out, or the whole transfer took too long
        NotConnected,      // the machine has no usable network
        ConnectionLost,    // the connection dropped before the answer was complete
        CannotConnect,     // refused, unknown host, unreachable
        Tls,               // the secure connection or the server's certificate was refused
        RedirectRefused,   // a redirect to another origin, a downgrade or too many redirects
        BadServerResponse, // what came back is not an HTTP answer
        TooLarge,          // the answer's body outgrew the request's limit
        UnreadableBody,    // the body came encoded against the request, or Qt could not read it whole
        Other,
    };

    Code code = Code::Other;
    // A diagnostic for developers; never shown to the owner and never holding request data.
    QString detail;

    bool operator==(const TransportError&) const = default;
};

} // namespace parlane

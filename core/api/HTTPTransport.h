#pragma once
// HTTPTransport: the seam between the API client and the network. The client builds whole requests;
// a transport sends them unchanged and reports answers (any status) or the failure to get one.
// URLSessionTransport is the real one; tests put a fake in its place.
#include "api/Call.h"
#include "api/HTTPExchange.h"
#include "api/HTTPRequest.h"
#include "api/TransportError.h"
#include "api/TransportStream.h"
#include "models/Result.h"

#include <functional>

class QObject;

namespace parlane {

class HTTPTransport {
public:
    using Done = std::function<void(Result<HTTPExchange, TransportError>)>;
    // A fraction of the body sent, never above 0.99; the caller reports completion itself.
    using Progress = std::function<void(double)>;

    virtual ~HTTPTransport();

    // Sends `request` and delivers the whole answer, whatever its status.
    virtual Call send(const HTTPRequest& request, QObject* context, Done done) = 0;
    // Opens a streamed exchange; the caller connects to the returned object's signals at once.
    virtual TransportStream* stream(const HTTPRequest& request, QObject* context) = 0;
    // As send(), reporting the progress of sending request.body.
    virtual Call upload(const HTTPRequest& request, Progress progress, QObject* context, Done done) = 0;
};

} // namespace parlane

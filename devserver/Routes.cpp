/*
 * Registers handlers on the httplib server, each inside a wrapper that gives DevState its say
 * first. A request is recorded, may be held, and may be answered by a scripted fault; otherwise
 * the real handler runs, and a successful answer is reported to the change feed. Faults with a
 * body in several steps are sent by content providers, which httplib calls after the wrapper has
 * returned. The remaining methods are helpers for handlers: JSON answers, cookies, number
 * parameters, path segments and the session check.
 */
#include "Routes.h"

#include "JsonText.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace devserver {

namespace {

// Copies everything, so the record does not depend on the request's lifetime. Path and query are
// cut from the raw target and stay percent-encoded: "/a%20b?x=1" gives "/a%20b" and "x=1". Without
// a '?' the path is the whole target and the query is empty.
RecordedRequest recordOf(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    const size_t question = request.target.find('?');
    recorded.path = request.target.substr(0, question);
    recorded.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    for (const auto& [name, value] : request.headers) {
        recorded.headers.emplace_back(name, value);
    }
    recorded.body = request.body;
    recorded.remotePort = request.remote_port;
    for (const auto& [name, part] : request.files) {
        recorded.parts.push_back({part.name, part.filename, part.content_type, part.content});
    }
    return recorded;
}

} // namespace

void Routes::get(const std::string& pattern, Handler handler) {
    m_server.Get(pattern, wrap(std::move(handler)));
}
void Routes::post(const std::string& pattern, Handler handler) {
    m_server.Post(pattern, wrap(std::move(handler)));
}
void Routes::put(const std::string& pattern, Handler handler) {
    m_server.Put(pattern, wrap(std::move(handler)));
}
void Routes::patch(const std::string& pattern, Handler handler) {
    m_server.Patch(pattern, wrap(std::move(handler)));
}
void Routes::remove(const std::string& pattern, Handler handler) {
    m_server.Delete(pattern, wrap(std::move(handler)));
}

Routes::Handler Routes::wrap(Handler handler) {
    return
        [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
            // Comes first so that requests later held or answered by a fault are recorded as well.
            m_state.record(recordOf(request));
            if (!m_state.passHold(request.path)) {
                return;
            }
            if (std::optional<Fault> fault = m_state.takeFault(request.path)) {
                // Other kinds replace the route: the handler is not called and no change is
                // recorded. A Delay falls through to the handler after its wait.
                if (fault->kind != Fault::Kind::Delay) {
                    if (fault->delayMs > 0 && !m_state.pause(std::chrono::milliseconds(fault->delayMs))) {
                        return;
                    }
                    answerFault(*fault, response);
                    return;
                }
                m_state.pause(std::chrono::milliseconds(fault->delayMs));
            }
            handler(request, response);
            // The handler must have set its status by now, as json() does; httplib fills in a
            // default only after the handler returns, too late for this test.
            if (response.status >= 200 && response.status < 300) {
                m_state.changes().recordAll(
                    ChangeFeed::changeOf(request.method, segments(request), request.body));
            }
        };
}

void Routes::answerFault(const Fault& fault, httplib::Response& response) {
    response.status = fault.status;
    for (const auto& [name, value] : fault.headers) {
        response.set_header(name, value);
    }
    switch (fault.kind) {
    case Fault::Kind::Answer:
        response.set_content(fault.body, fault.contentType);
        return;
    case Fault::Kind::Redirect:
        // The status is passed again because set_redirect sets one itself, 302 unless told
        // otherwise.
        response.set_redirect(fault.location, fault.status);
        return;
    case Fault::Kind::Hang:
        // Never answer; the handler thread waits for the client's time-out or the server's stop.
        while (m_state.pause(std::chrono::milliseconds(20))) {
        }
        response.status = 503;
        return;
    case Fault::Kind::Flood:
        answerFlood(fault, response);
        return;
    case Fault::Kind::Drop:
    case Fault::Kind::Stall:
    case Fault::Kind::Delay:
        break;
    }
    // The providers below run after this method has returned, when the fault is gone. They
    // therefore hold their own copy of the prefix and a pointer to the state.
    DevState* state = &m_state;
    if (fault.kind == Fault::Kind::Drop) {
        // Announces more than it sends: the client has the head and the first bytes, then the
        // connection goes while the body is still owed. The prefix's last byte is the write
        // before the cut.
        const size_t announced = fault.body.size() + 65536;
        response.set_content_provider(
            announced, fault.contentType,
            [state, prefix = fault.body](size_t offset, size_t, httplib::DataSink& sink) {
                // For the prefix "data", the first call writes "dat" and the second, at offset 3,
                // hands "a" to cut(). A prefix of one byte, or none, goes to cut() on the first
                // call.
                const size_t held = prefix.empty() ? 0 : 1;
                if (offset == 0 && prefix.size() > held) {
                    return sink.write(prefix.data(), prefix.size() - held);
                }
                return cut(*state, sink, prefix.substr(prefix.size() - held));
            });
        return;
    }
    // httplib calls the provider again and again, so the flag has to outlive each call; it is
    // shared so that copies of the lambda see the same one.
    auto sent = std::make_shared<bool>(false);
    response.set_chunked_content_provider(
        fault.contentType, [state, sent, prefix = fault.body](size_t, httplib::DataSink& sink) {
            if (!*sent) {
                *sent = true;
                sink.write(prefix.data(), prefix.size());
                return true;
            }
            // Holds the connection open within this one call until the state stops or the client
            // is gone. Returning false without sink.done() means the final chunk is never sent, so
            // the body stays visibly incomplete.
            while (state->pause(std::chrono::milliseconds(20)) && sink.is_writable()) {
            }
            return false;
        });
}

// Waits a moment so the earlier bytes can go out before the last one, which is skipped if the
// state stops meanwhile. The result is false on every path, which makes httplib give up on the
// body.
bool Routes::cut(DevState& state, httplib::DataSink& sink, const std::string& last) {
    if (state.pause(std::chrono::milliseconds(50)) && !last.empty()) {
        sink.write(last.data(), last.size());
    }
    return false;
}

void Routes::json(httplib::Response& response, int status, const std::string& body) {
    response.status = status;
    response.set_content(body, "application/json; charset=utf-8");
}

void Routes::error(httplib::Response& response, int status, const std::string& message,
                   const std::string& code) {
    json(response, status, JsonObject().text("error", message).text("code", code).str());
}

// Walks the header pair by pair: "a=1; b=2" gives "a=1", then " b=2" with its leading space
// removed. The name must match in full, so "pln_session" does not find "__Host-pln_session". The
// first match wins, and its value runs from the first '=' on, so later '=' signs stay in it.
std::optional<std::string> Routes::cookie(const httplib::Request& request, const std::string& name) {
    const std::string header = request.get_header_value("Cookie");
    size_t position = 0;
    while (position < header.size()) {
        size_t end = header.find(';', position);
        if (end == std::string::npos) {
            end = header.size();
        }
        std::string pair = header.substr(position, end - position);
        const size_t first = pair.find_first_not_of(' ');
        pair = first == std::string::npos ? std::string() : pair.substr(first);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == name) {
            return pair.substr(equals + 1);
        }
        position = end + 1;
    }
    return std::nullopt;
}

// stoll throws on text without a leading number and on values out of range, and both end in the
// fallback. It stops at the first character that is no digit, so "12abc" counts as 12.
long long Routes::numberParam(const httplib::Request& request, const char* name, long long fallback) {
    try {
        return request.has_param(name) ? std::stoll(request.get_param_value(name)) : fallback;
    } catch (...) {
        return fallback;
    }
}

// Splits the raw target before decoding, so an encoded slash stays inside its segment: "/a%2Fb/c"
// gives "a/b" and "c".
std::vector<std::string> Routes::segments(const httplib::Request& request) {
    const std::string path = request.target.substr(0, request.target.find('?'));
    std::vector<std::string> out;
    size_t position = 1;
    // The <= lets a trailing slash count: "/a/" gives "a" and an empty segment, and "/" gives one
    // empty segment.
    while (position <= path.size()) {
        size_t end = path.find('/', position);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string decoded;
        for (size_t i = position; i < end; ++i) {
            // Both hex digits must lie within this segment. Anything else after a '%' is copied as
            // it stands, so stoi below cannot throw.
            if (path[i] == '%' && i + 2 < end && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
                decoded += char(std::stoi(path.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += path[i];
            }
        }
        out.push_back(decoded);
        position = end + 1;
    }
    return out;
}

// When this returns false the 401 is already written, and the caller has only to return.
bool Routes::requireSession(const httplib::Request& request, httplib::Response& response) {
    // The passkey ceremonies over plain http on 127.0.0.1 set "pln_session" (a "__Host-" cookie
    // needs https); the sign-in shortcut sets "__Host-pln_session".
    for (const char* name : {"__Host-pln_session", "pln_session"}) {
        const std::optional<std::string> token = cookie(request, name);
        // A stale token under the first name does not end the search; the second is still tried.
        if (token && m_state.isValidSession(*token)) {
            return true;
        }
    }
    error(response, 401, "Non connecté.", "unauthenticated");
    return false;
}

void Routes::answerFlood(const Fault& fault, httplib::Response& response) {
    // Blocks of '[' make a body that is never valid JSON, however much of it a client reads.
    auto block = std::make_shared<const std::string>(64 * 1024, '[');
    std::shared_ptr<Fault::FloodMeter> meter =
        fault.meter ? fault.meter : std::make_shared<Fault::FloodMeter>();
    const long long total = fault.floodBytes;
    auto write = [block, meter, total](size_t offset, httplib::DataSink& sink) {
        // `offset` is what has been sent so far. A total of 100000 goes out as 65536 bytes, then
        // 34464.
        const long long left = total - static_cast<long long>(offset);
        if (left <= 0) {
            meter->over = true;
            return false;
        }
        const size_t size =
            static_cast<size_t>(std::min<long long>(left, static_cast<long long>(block->size())));
        if (!sink.write(block->data(), size)) {
            meter->over = true;
            return false;
        }
        // Counted after the write succeeded, so a block the client refused is not included.
        meter->written += static_cast<long long>(size);
        return true;
    };
    if (fault.floodAnnounced) {
        response.set_content_provider(
            static_cast<size_t>(total), fault.contentType,
            [write](size_t offset, size_t, httplib::DataSink& sink) { return write(offset, sink); },
            [meter](bool) { meter->over = true; });
        return;
    }
    response.set_chunked_content_provider(
        fault.contentType,
        [write, total](size_t offset, httplib::DataSink& sink) {
            // Without a length, the end has to be stated: done() sends the closing chunk, and true
            // reports a normal finish where false would abort.
            if (static_cast<long long>(offset) >= total) {
                sink.done();
                return true;
            }
            return write(offset, sink);
        },
        [meter](bool) { meter->over = true; });
}

} // namespace devserver

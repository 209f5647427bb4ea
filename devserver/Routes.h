#pragma once
// Routes: how an area registers its endpoints. Every handler registered here first records the
// request in the shared state and then answers a scripted fault for its path, if one is waiting,
// instead of running.
#include "DevState.h"

#include <httplib.h>

#include <functional>
#include <string>

namespace devserver {

class Routes {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    Routes(httplib::Server& server, DevState& state)
        : m_server(server)
        , m_state(state) {}

    // `pattern` is a cpp-httplib pattern (a regular expression over the decoded path).
    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler);
    void put(const std::string& pattern, Handler handler);
    void patch(const std::string& pattern, Handler handler);
    void remove(const std::string& pattern, Handler handler);

    DevState& state() { return m_state; }

    // ---- answer helpers ----
    static void json(httplib::Response& response, int status, const std::string& body);
    // A JSON error body {"error":…,"code":…}.
    static void error(httplib::Response& response, int status, const std::string& message,
                      const std::string& code);
    // The value of cookie `name` in the request's Cookie header.
    static std::optional<std::string> cookie(const httplib::Request& request, const std::string& name);
    // The query parameter `name` as a whole number; `fallback` when it is missing or not a number.
    static long long numberParam(const httplib::Request& request, const char* name, long long fallback);
    // The raw path's segments, each percent-decoded on its own (so an encoded "/" stays inside its
    // segment, unlike the decoded path the patterns see). "/api/a%2Fb" → {"api", "a/b"}.
    static std::vector<std::string> segments(const httplib::Request& request);
    // True when the request carries a valid session cookie; otherwise answers 401 and returns false.
    bool requireSession(const httplib::Request& request, httplib::Response& response);
    // Cuts a streamed answer mid-body, as a lost connection does: a content provider returns what
    // this returns (false). After a pause it writes `last` (an event stream's comment by default),
    // so that the close reaches the client as the loss it is. Qt 6.4 reads an answer that arrives
    // while its channel is still sending the request without marking the channel as reading; a
    // close seen in that state makes Qt send the request again on a new connection and end the
    // first reply as if it were complete. Bytes arriving later mark it as reading, so the close
    // that follows them is reported as a lost connection. The pause lets the client take in what
    // came before.
    static bool cut(DevState& state, httplib::DataSink& sink, const std::string& last = ":\n\n");

private:
    Handler wrap(Handler handler);
    void answerFault(const Fault& fault, httplib::Response& response);
    static void answerFlood(const Fault& fault, httplib::Response& response);

    httplib::Server& m_server;
    DevState& m_state;
};

} // namespace devserver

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

private:
    Handler wrap(Handler handler);
    void answerFault(const Fault& fault, httplib::Response& response);
    static void answerFlood(const Fault& fault, httplib::Response& response);

    httplib::Server& m_server;
    DevState& m_state;
};

} // namespace devserver

/*
 * Sends a counted series of numbered events at a steady pace, for GET and POST alike. The handler
 * only reads the parameters; the events are made afterwards, one per call of the content provider.
 */
#include "areas/StreamsArea.h"

#include "JsonText.h"

#include <memory>

namespace devserver {

void StreamsArea::install(Routes& routes) {
    DevState& state = routes.state();
    auto events = [&state](const httplib::Request& request, httplib::Response& response) {
        const long long count = Routes::numberParam(request, "count", 3);
        const auto interval = std::chrono::milliseconds(Routes::numberParam(request, "interval", 10));
        // A negative size is raised to 0 first, since the cast would turn it into a huge length.
        const std::string padding(static_cast<size_t>(std::max(0LL, Routes::numberParam(request, "size", 0))),
                                  'x');
        // Shared because the provider outlives the handler and counts on across its calls.
        auto next = std::make_shared<long long>(0);
        response.status = 200;
        response.set_header("Cache-Control", "no-cache");
        // Exactly "text/event-stream": cpp-httplib would gzip any other text type, and the
        // compressor would hold every event back until the end.
        response.set_chunked_content_provider(
            "text/event-stream", [&state, count, interval, padding, next](size_t, httplib::DataSink& sink) {
                if (*next >= count) {
                    sink.done();
                    return true;
                }
                // No wait before the first event: count=3 and interval=10 send at about 0, 10 and
                // 20 ms, then finish.
                if (*next > 0 && interval.count() > 0 && !state.pause(interval)) {
                    return false;
                }
                const long long seq = (*next)++;
                const std::string event = "id: " + std::to_string(seq) + "\ndata: " +
                                          JsonObject().number("seq", seq).text("pad", padding).str() + "\n\n";
                return sink.write(event.data(), event.size());
            });
    };
    routes.get("/api/dev/events", events);
    routes.post("/api/dev/events", events);
}

} // namespace devserver

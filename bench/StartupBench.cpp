// Cold start, seen from the display: the time from starting a process to its first frame drawn on the
// X server, and to the frame that completes its content (the window drawn once more and then left
// alone: for the application, the sign-in screen at the end of its 0.2 s fade), for the application
// (`parlane`, signed out, in memory: its sign-in window) and for a bare Qt Widgets window of the same
// size (bench_bare_window, whose first frame is also its last), started alternately so a machine's
// load weighs on both alike (goal: the application within 1.2× the bare window). Needs an X server
// (run under xvfb-run): a frame is a DAMAGE notification of the process's window; the content is
// complete at the last one before the window stays untouched for `quietMs`. Also counts the shared
// objects each process has mapped at its first frame.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int pairs = 12;
// A window untouched this long has its content: longer than the sign-in screen's fade and than any
// gap between its frames.
constexpr std::chrono::milliseconds quietMs{600};

// The DAMAGE extension's three requests and its event, written by hand: only libxcb's core headers
// are installed.
xcb_extension_t damageExtension = {"DAMAGE", 0};
constexpr std::uint8_t damageQueryVersion = 0;
constexpr std::uint8_t damageCreate = 1;
// Every drawing is reported, so that the last frame is seen as well as the first.
constexpr std::uint8_t damageReportRawRectangles = 0;

struct DamageQueryVersionRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t clientMajor;
    std::uint32_t clientMinor;
};

struct DamageCreateRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t damage;
    std::uint32_t drawable;
    std::uint8_t level;
    std::uint8_t pad[3];
};

template <typename Request>
unsigned sendRequest(xcb_connection_t* connection, std::uint8_t opcode, Request request, bool isVoid) {
    const xcb_protocol_request_t protocol = {2, &damageExtension, opcode, std::uint8_t(isVoid)};
    // xcb writes the header into parts[-2] and parts[-1].
    iovec parts[4];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(request);
    parts[3].iov_base = nullptr;
    parts[3].iov_len = -parts[2].iov_len & 3;
    return xcb_send_request(connection, isVoid ? 0 : XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

class Display {
public:
    Display() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &damageExtension);
        if (damage == nullptr || damage->present == 0) {
            return;
        }
        m_firstEvent = damage->first_event;
        const unsigned version =
            sendRequest(m_connection, damageQueryVersion, DamageQueryVersionRequest{0, 0, 0, 1, 1}, false);
        free(xcb_wait_for_reply(m_connection, version, nullptr));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_ready = true;
    }
    ~Display() {
        if (m_connection != nullptr) {
            xcb_disconnect(m_connection);
        }
    }
    bool ready() const { return m_ready; }

    struct Frames {
        std::chrono::steady_clock::time_point first;
        // The last frame before the window stayed untouched for quietMs.
        std::chrono::steady_clock::time_point complete;
    };

    // Follows the frames drawn into a new top-level window (at least 200 px wide): the first, then
    // the last before `quietMs` without one; none when no frame came within `timeout`.
    std::optional<Frames> frames(std::chrono::milliseconds timeout) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + timeout;
        std::set<xcb_window_t> watched;
        std::optional<Frames> seen;
        while (Clock::now() < end && !(seen && Clock::now() - seen->complete >= quietMs)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const std::uint8_t type = event->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                    if (created->parent == m_root && created->width >= 200) {
                        const xcb_window_t damage = xcb_generate_id(m_connection);
                        sendRequest(m_connection, damageCreate,
                                    DamageCreateRequest{
                                        0, 0, 0, damage, created->window, damageReportRawRectangles, {}},
                                    true);
                        xcb_flush(m_connection);
                        watched.insert(created->window);
                    }
                } else if (type == m_firstEvent && !watched.empty()) {
                    const auto now = Clock::now();
                    if (!seen) {
                        seen = Frames{now, now};
                    }
                    seen->complete = now;
                }
                free(event);
            }
            pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&descriptor, 1, 10);
        }
        return seen;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::uint8_t m_firstEvent = 0;
    bool m_ready = false;
};

// The shared objects a process has mapped.
int mappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) {
            libraries.insert(line.substr(slash));
        }
    }
    return int(libraries.size());
}

struct Launch {
    double milliseconds = 0;         // to the first frame
    double completeMilliseconds = 0; // to the frame that completes the content
    int libraries = 0;
};

std::optional<Launch> launch(Display& display, const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    const auto frames = display.frames(std::chrono::seconds(30));
    Launch result;
    if (frames) {
        result.milliseconds = std::chrono::duration<double, std::milli>(frames->first - start).count();
        result.completeMilliseconds =
            std::chrono::duration<double, std::milli>(frames->complete - start).count();
        result.libraries = mappedLibraries(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!frames) {
        return std::nullopt;
    }
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ColdStart(benchmark::State& state) {
    Display display;
    if (!display.ready()) {
        state.SkipWithError("needs an X server with the DAMAGE extension (run under xvfb-run)");
        return;
    }
    char dataDirectory[] = "/tmp/parlane-startup-XXXXXX";
    if (mkdtemp(dataDirectory) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Signed out, in memory, pointed at a server that is never asked: the sign-in window.
    setenv("PARLANE_SERVER_URL", "http://127.0.0.1:9", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const std::vector<std::string> application = {PARLANE_APP_PATH, "-ParlaneInMemory", "-ParlaneDataDir",
                                                  dataDirectory};
    const std::vector<std::string> bare = {PARLANE_BARE_WINDOW_PATH};
    std::vector<double> applicationTimes;
    std::vector<double> bareTimes;
    std::vector<double> ratios;
    std::vector<double> applicationComplete;
    std::vector<double> bareComplete;
    std::vector<double> completeRatios;
    int applicationLibraries = 0;
    int bareLibraries = 0;
    // One of each first, so both start from the same warm file cache.
    launch(display, application);
    launch(display, bare);
    for (auto _ : state) {
        for (int pair = 0; pair < pairs; ++pair) {
            // Alternated, the first of each pair changing every time.
            const bool applicationFirst = pair % 2 == 0;
            std::optional<Launch> first = launch(display, applicationFirst ? application : bare);
            std::optional<Launch> second = launch(display, applicationFirst ? bare : application);
            if (!first || !second) {
                state.SkipWithError("a process showed no frame within 30 s");
                return;
            }
            const Launch& app = applicationFirst ? *first : *second;
            const Launch& yardstick = applicationFirst ? *second : *first;
            applicationTimes.push_back(app.milliseconds);
            bareTimes.push_back(yardstick.milliseconds);
            ratios.push_back(app.milliseconds / yardstick.milliseconds);
            applicationComplete.push_back(app.completeMilliseconds);
            bareComplete.push_back(yardstick.completeMilliseconds);
            completeRatios.push_back(app.completeMilliseconds / yardstick.completeMilliseconds);
            applicationLibraries = app.libraries;
            bareLibraries = yardstick.libraries;
        }
    }
    state.counters["app_median_ms"] = median(applicationTimes);
    state.counters["bare_median_ms"] = median(bareTimes);
    state.counters["ratio_of_medians"] = median(applicationTimes) / median(bareTimes);
    state.counters["ratio_pairs_median"] = median(ratios);
    state.counters["app_complete_median_ms"] = median(applicationComplete);
    state.counters["bare_complete_median_ms"] = median(bareComplete);
    state.counters["complete_ratio_of_medians"] = median(applicationComplete) / median(bareComplete);
    state.counters["complete_ratio_pairs_median"] = median(completeRatios);
    state.counters["app_libraries"] = applicationLibraries;
    state.counters["bare_libraries"] = bareLibraries;
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

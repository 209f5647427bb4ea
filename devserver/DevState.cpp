/*
 * Holds what the server's request threads and the controlling test share: received requests,
 * scripted faults, held answers, sessions and the stopping flag. Methods that touch this state
 * take m_lock, and lists are returned as copies, so a test can read them while requests still
 * arrive. Two condition variables put request threads to sleep: m_released for held answers and
 * m_stopped for timed pauses. beginStopping() wakes both kinds, which lets the server join its
 * threads.
 */
#include "DevState.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace devserver {

namespace {

std::string randomHex(size_t length) {
    // One generator per thread, so drawing needs no lock.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        out += digits[generator() % 16];
    }
    return out;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // Sizes are compared first, since std::equal would otherwise read past the end of a shorter b.
    // The casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    std::optional<std::string> found;
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            // A header sent several times is joined in order: "a" then "b" gives "a, b".
            found = found ? *found + ", " + value : value;
        }
    }
    return found;
}

std::string DevState::oneTimeCode() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    // The shape the sign-in screen accepts: 20 letters and digits, shown in groups of four
    // ("XXXX-XXXX-XXXX-XXXX-XXXX"), from an alphabet without look-alikes (0/O, 1/I).
    static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    for (int i = 0; i < 20; ++i) {
        if (i > 0 && i % 4 == 0) {
            code += '-';
        }
        // The size less one leaves out the terminating zero. That makes 32 characters, which
        // divide the generator's range evenly, so each is equally likely.
        code += alphabet[generator() % (sizeof(alphabet) - 1)];
    }
    return code;
}

// Drops dashes and spaces and raises the case, so "abcd-ef gh" and "ABCDEFGH" give the same text.
std::string DevState::normalisedCode(const std::string& typed) {
    std::string kept;
    for (const char c : typed) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            kept += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return kept;
}

DevState::DevState()
    : m_setupCode(oneTimeCode())
    , m_conversations(&m_files, &m_artifacts, &m_projects) {}

void DevState::record(RecordedRequest request) {
    std::lock_guard locker(m_lock);
    m_requests.push_back(std::move(request));
}

std::vector<RecordedRequest> DevState::requests() const {
    std::lock_guard locker(m_lock);
    return m_requests;
}

std::vector<RecordedRequest> DevState::requestsTo(const std::string& path) const {
    std::lock_guard locker(m_lock);
    std::vector<RecordedRequest> out;
    std::copy_if(m_requests.begin(), m_requests.end(), std::back_inserter(out),
                 [&](const RecordedRequest& request) { return request.path == path; });
    return out;
}

std::vector<RecordedRequest> DevState::requestsTo(const std::string& path, const std::string& method) const {
    std::lock_guard locker(m_lock);
    std::vector<RecordedRequest> out;
    std::copy_if(
        m_requests.begin(), m_requests.end(), std::back_inserter(out),
        [&](const RecordedRequest& request) { return request.path == path && request.method == method; });
    return out;
}

void DevState::clearRequests() {
    std::lock_guard locker(m_lock);
    m_requests.clear();
}

// Faults on one path queue up: A scripted twice, then B once, gives A, A, B, then none. With
// `times` at zero or below, a fault stays at the front until unscript(), and those behind it are
// not reached.
void DevState::script(const std::string& path, Fault fault, int times) {
    std::lock_guard locker(m_lock);
    m_faults[path].emplace_back(std::move(fault), times);
}

std::optional<Fault> DevState::takeFault(const std::string& path) {
    std::lock_guard locker(m_lock);
    auto found = m_faults.find(path);
    if (found == m_faults.end() || found->second.empty()) {
        return std::nullopt;
    }
    auto& [fault, remaining] = found->second.front();
    // Copied before the erase below, which would leave `fault` referring to a removed element.
    Fault taken = fault;
    if (remaining > 0 && --remaining == 0) {
        found->second.erase(found->second.begin());
    }
    return taken;
}

void DevState::unscript(const std::string& path) {
    std::lock_guard locker(m_lock);
    m_faults.erase(path);
}

void DevState::holdAnswers(const std::string& path) {
    std::lock_guard locker(m_lock);
    // Holding a path already held changes nothing: its counts stay, and so do the answers waiting.
    m_holds.try_emplace(path);
}

void DevState::releaseNextAnswer(const std::string& path) {
    {
        std::lock_guard locker(m_lock);
        const auto found = m_holds.find(path);
        if (found == m_holds.end()) {
            return;
        }
        // May come before the answer it lets through: the permit is kept, and the next arrival
        // passes without waiting.
        ++found->second.allowed;
    }
    // Threads waiting on different paths share this condition, so waking just one could pick a
    // thread that still has to wait.
    m_released.notify_all();
}

void DevState::releaseAnswers(const std::string& path) {
    {
        std::lock_guard locker(m_lock);
        m_holds.erase(path);
    }
    m_released.notify_all();
}

long long DevState::heldAnswers(const std::string& path) const {
    std::lock_guard locker(m_lock);
    const auto found = m_holds.find(path);
    // With three arrived and one allowed, two are held. Permits given in advance would make the
    // difference negative, hence the floor at zero.
    return found == m_holds.end() ? 0 : std::max(0LL, found->second.arrived - found->second.allowed);
}

bool DevState::passHold(const std::string& path) {
    std::unique_lock locker(m_lock);
    const auto found = m_holds.find(path);
    if (found == m_holds.end()) {
        return true;
    }
    // Tickets follow arrival, so answers leave in order: ticket 0 needs one permit, ticket 1 needs
    // two.
    const long long ticket = found->second.arrived++;
    m_released.wait(locker, [&] {
        // Looked up again at each wake, because releaseAnswers() may have erased the entry while
        // the lock was free.
        const auto hold = m_holds.find(path);
        return m_stopping || hold == m_holds.end() || ticket < hold->second.allowed;
    });
    return !m_stopping;
}

std::string DevState::issueSession() {
    std::lock_guard locker(m_lock);
    std::string token = randomHex(43);
    m_sessions.insert(token);
    return token;
}

bool DevState::isValidSession(const std::string& token) const {
    std::lock_guard locker(m_lock);
    return m_sessions.count(token) > 0;
}

void DevState::endSession(const std::string& token) {
    std::lock_guard locker(m_lock);
    m_sessions.erase(token);
}

void DevState::endSessions() {
    std::lock_guard locker(m_lock);
    m_sessions.clear();
}

// True when the whole duration has passed, false as soon as stopping begins; a caller that gets
// false should give up its answer.
bool DevState::pause(std::chrono::milliseconds duration) {
    std::unique_lock locker(m_lock);
    return !m_stopped.wait_for(locker, duration, [this] { return m_stopping; });
}

void DevState::beginStopping() {
    {
        std::lock_guard locker(m_lock);
        // Set under the lock, so a thread that has just tested the flag can't fall asleep after
        // the notification and miss it.
        m_stopping = true;
    }
    m_stopped.notify_all();
    m_released.notify_all();
}

bool DevState::stopping() const {
    std::lock_guard locker(m_lock);
    return m_stopping;
}

} // namespace devserver

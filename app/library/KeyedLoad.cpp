/*
 * Runs at most one request for the current key; the same timer serves both the pause before a new
 * key's load and the wait before the next poll.
 */
#include "library/KeyedLoad.h"

namespace parlane {

KeyedLoad::KeyedLoad(Clock& clock, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
    , m_wait(clock) {}

void KeyedLoad::setKey(const QString& key) {
    if (m_key == key) {
        return;
    }
    stop();
    m_key = key;
    if (m_hooks.hasLoaded && m_hooks.hasLoaded()) {
        m_wait.start(pause, [this] { run(); });
    } else {
        run();
    }
}

void KeyedLoad::stop() {
    m_wait.stop();
    m_call.abort();
    m_call = {};
    // Forgetting the key lets setKey load again even for the same one.
    m_key.reset();
}

void KeyedLoad::run() {
    m_call = m_hooks.start([this] { ended(); });
}

void KeyedLoad::ended() {
    if (m_hooks.shouldPoll && m_hooks.shouldPoll()) {
        m_wait.start(pollInterval, [this] { run(); });
    }
}

} // namespace parlane

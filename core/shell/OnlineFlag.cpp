/*
 * Guards one boolean with a mutex, so threads can share it without a data race.
 */
#include "shell/OnlineFlag.h"

namespace parlane {

bool OnlineFlag::online() const {
    QMutexLocker locker(&m_lock);
    return m_online;
}

void OnlineFlag::setOnline(bool online) {
    QMutexLocker locker(&m_lock);
    m_online = online;
}

} // namespace parlane

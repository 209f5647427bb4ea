#include "shell/Connectivity.h"

#include <QMetaObject>

namespace parlane {

Connectivity::Connectivity(bool watchSystem, QObject* parent)
    : QObject(parent) {
    if (!watchSystem ||
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        return;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    if (information == nullptr) {
        return;
    }
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) { report(countsAsOnline(reachability)); });
    report(countsAsOnline(information->reachability()));
}

std::function<bool()> Connectivity::onlineTest() const {
    // The flag itself, not this object: the test may run after the Connectivity is gone.
    return [flag = m_flag] { return flag->online(); };
}

bool Connectivity::countsAsOnline(QNetworkInformation::Reachability reachability) {
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

void Connectivity::report(bool online) {
    m_flag->setOnline(online);
    // Bound to this object: a report still queued when it is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, online] { setOnline(online); }, Qt::QueuedConnection);
}

void Connectivity::setOnline(bool online) {
    if (m_isOnline != online) {
        m_isOnline = online;
        emit isOnlineChanged(online);
    }
}

} // namespace parlane

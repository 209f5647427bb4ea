#pragma once
// OnlineFlag: the network state for work that runs off the main thread (the generation engine's and
// the sync client's online tests). One writer, any number of readers; each read or write takes the
// lock alone, never across another call. Starts online.
#include <QMutex>

namespace parlane {

class OnlineFlag final {
public:
    bool online() const;
    void setOnline(bool online);

private:
    mutable QMutex m_lock;
    bool m_online = true;
};

} // namespace parlane

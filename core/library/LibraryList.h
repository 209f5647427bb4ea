#pragma once
// A library screen's own copy of its server list, with the two flags every such screen shows it by:
// `loaded` (false until the first load of the display ends, then never reset) and `failed` (set by
// every load: true when it failed while nothing could be shown). A failed load keeps a list already
// shown; when there was none it takes the fallback (the catalogue's last known list, or nothing).
#include <QList>

namespace parlane {

template <typename T> struct LibraryList {
    QList<T> items;
    bool loaded = false;
    bool failed = false;

    enum class Display { loading, list, failed, empty };

    // The server's answer, as received.
    void applyLoaded(QList<T> list) {
        items = std::move(list);
        failed = false;
        loaded = true;
    }
    // A failed load. `failed` records whether the list was empty before the fallback.
    void applyFailure(const QList<T>& fallback = {}) {
        failed = items.isEmpty();
        if (items.isEmpty()) {
            items = fallback;
        }
        loaded = true;
    }
    // What the list column shows, the first matching case winning: the progress indicator before the
    // first load ends, the rows when there are any, the "… indisponibles" state, the empty state.
    Display display() const {
        if (!loaded) {
            return Display::loading;
        }
        if (!items.isEmpty()) {
            return Display::list;
        }
        return failed ? Display::failed : Display::empty;
    }
};

} // namespace parlane

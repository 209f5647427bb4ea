#pragma once
// ArenaServices: what an Arena view model works with, handed over in one value. Every service
// outlives the view model.
#include <QtGlobal>

namespace parlane {

class APIClient;
class AppEnvironment;
class CatalogStore;
class Clock;
class ConversationStore;
class ToastCenter;

struct ArenaServices {
    APIClient& api;
    CatalogStore& catalog;
    ConversationStore& conversations;
    ToastCenter& toasts;
    // Drives the 33 ms publication, the reconnection waits and the stop's grace period.
    Clock& clock;

    // The application's own.
    static ArenaServices of(AppEnvironment& environment);
};

} // namespace parlane

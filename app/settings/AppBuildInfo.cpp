/*
 * Turns four build-time macros into strings; the empty defaults let the file compile when the
 * build leaves one undefined.
 */
#include "settings/AppBuildInfo.h"

// Given by app/CMakeLists.txt to this file alone.
#ifndef PARLANE_APP_VERSION
#define PARLANE_APP_VERSION ""
#endif
#ifndef PARLANE_BUILD_NUMBER
#define PARLANE_BUILD_NUMBER ""
#endif
#ifndef PARLANE_UPDATE_FEED_URL
#define PARLANE_UPDATE_FEED_URL ""
#endif
#ifndef PARLANE_RELEASES_HOST
#define PARLANE_RELEASES_HOST ""
#endif

namespace parlane::AppBuildInfo {

QString version() {
    // QStringLiteral needs a quoted literal at compile time, so each macro must expand to one.
    return QStringLiteral(PARLANE_APP_VERSION);
}

QString buildNumber() {
    return QStringLiteral(PARLANE_BUILD_NUMBER);
}

QString updateFeedURL() {
    return QStringLiteral(PARLANE_UPDATE_FEED_URL);
}

QString releasesHost() {
    return QStringLiteral(PARLANE_RELEASES_HOST);
}

} // namespace parlane::AppBuildInfo

#pragma once
// What the build says about itself, fixed when it is configured (CMake cache variables): the version
// and build number shown in the settings, the update feed's address (empty when the build has none;
// only tells how updates come) and the host that publishes new versions for manual updates.
#include <QString>

namespace parlane::AppBuildInfo {

// The project's version ("0.1.0"); PARLANE_BUILD_NUMBER; PARLANE_UPDATE_FEED_URL; PARLANE_RELEASES_HOST.
QString version();
QString buildNumber();
QString updateFeedURL();
QString releasesHost();

} // namespace parlane::AppBuildInfo

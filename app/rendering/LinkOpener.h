#pragma once
// The one way a link drawn in a message is opened: the link policy is asked again at activation, and
// only what it accepts reaches the desktop through QDesktopServices. Main thread only.
#include <QString>

namespace parlane {

namespace LinkOpener {

// Opens `link` when the link policy accepts it; a refused link opens nothing. Returns whether it was
// handed to the desktop.
bool open(const QString& link);

} // namespace LinkOpener

} // namespace parlane

/*
 * Asks the policy for a URL and hands the desktop what it returned, not the caller's string.
 */
#include "rendering/LinkOpener.h"

#include "text/LinkPolicy.h"

#include <QDesktopServices>

namespace parlane::LinkOpener {

bool open(const QString& link) {
    const auto url = LinkPolicy::openableURL(link);
    if (!url) {
        return false;
    }
    QDesktopServices::openUrl(*url);
    return true;
}

} // namespace parlane::LinkOpener

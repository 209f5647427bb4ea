// ResearchSource::link: a source's address through the link policy, web links only.
#include "models/ResearchSource.h"
#include "text/LinkPolicy.h"

namespace parlane {

std::optional<QUrl> ResearchSource::link() const {
    std::optional<QUrl> url = LinkPolicy::openableURL(this->url);
    if (!url) {
        return std::nullopt;
    }
    const QString scheme = url->scheme().toLower();
    if (scheme != u"http" && scheme != u"https") {
        return std::nullopt; // a mail link is fine in a message, not as a web source
    }
    return url;
}

} // namespace parlane

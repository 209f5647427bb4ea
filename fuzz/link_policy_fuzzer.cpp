// Any link text found in an answer through the one gate for opening links: what passes is a web
// link with a host or a mail link with harmless fields only, and passing it again changes nothing.
#include "FuzzSupport.h"

#include "text/LinkPolicy.h"

#include <QUrlQuery>

using namespace parlane;
using parlane::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<QUrl> url = LinkPolicy::openableURL(fuzz::textOf(fuzz::bytesOf(data, size)));
    if (!url) {
        return 0;
    }
    require(url->isValid());
    const QString scheme = url->scheme();
    if (scheme == u"http" || scheme == u"https") {
        require(!url->host().isEmpty());
    } else {
        require(scheme == u"mailto");
        // Field names are compared as mail clients read them: decoded, in any letter case.
        for (const auto& [name, value] : QUrlQuery(*url).queryItems(QUrl::FullyDecoded)) {
            const QString field = name.toLower();
            require(field == u"to" || field == u"cc" || field == u"bcc" || field == u"subject" ||
                    field == u"body");
        }
    }
    // Passing it again gives the same link as the opener is handed it. (QUrl's own == also compares
    // how each part is stored: a "#" kept raw inside the fragment differs there from its "%23".)
    const QString encoded = url->toString(QUrl::FullyEncoded);
    const std::optional<QUrl> again = LinkPolicy::openableURL(encoded);
    require(again && again->toString(QUrl::FullyEncoded) == encoded);
    return 0;
}

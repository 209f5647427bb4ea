#pragma once
// LensSource: one source a lens cites, identified by its address and claim.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QString>

#include <optional>

namespace parlane {

struct LensSource {
    QString url;
    std::optional<QString> title;
    std::optional<QString> claim;

    // "url|claim": two sources with the same address and claim are one, whatever their titles.
    QString identity() const { return url + u'|' + claim.value_or(QString()); }
    // The host to show, without a leading lower-case "www.", in the case the server wrote it;
    // the whole address when it has no host.
    QString host() const;

    static Result<LensSource> decode(const JSONValue& value);
    bool operator==(const LensSource&) const = default;
};

} // namespace parlane

#pragma once
// ResearchSource: one web page a research run found, numbered within the run ("n"). Read by hand,
// leniently: only a number "n" (a JSON number or a numeric text) and a text "url" are required.
#include "models/JSONValue.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace parlane {

struct ResearchSource {
    qint64 n = 0;
    QString url;
    QString title;                       // empty when absent
    bool fetched = false;                // the page was read
    std::optional<qint64> evidenceCount; // "evidence": an array's length, or a number
    bool failed = false;                 // "error" holds exactly true

    // None for a value that is not an object, or without a numeric "n" or a text "url".
    static std::optional<ResearchSource> parse(const JSONValue& value);

    // The address to open: the link policy's web link for `url`, kept only for http and https (any
    // letter case) with a host; none for mail links and everything else. Defined beside the link
    // policy (core/text/ResearchSourceLink.cpp), which the records below it cannot include.
    std::optional<QUrl> link() const;

    bool operator==(const ResearchSource&) const = default;
};

} // namespace parlane

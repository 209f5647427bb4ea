#pragma once
// Citation: a web source shown as a card under an answer, identified by its address.
// It has no JSON form of its own: it is built from the answer's citation parts.
#include <QString>

#include <optional>

namespace parlane {

struct Citation {
    QString url;
    std::optional<QString> title;
    std::optional<QString> snippet;

    // The site's name for the card: the address's host in lower case without a leading "www.";
    // the address unchanged when it does not parse or has no host.
    QString host() const;

    bool operator==(const Citation&) const = default;
};

} // namespace parlane

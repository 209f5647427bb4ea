#pragma once
// HTTPExchange: an answer read whole: its body and its head.
#include "api/HTTPResponse.h"

#include <QByteArray>

namespace parlane {

struct HTTPExchange {
    QByteArray body;
    HTTPResponse response;

    bool operator==(const HTTPExchange&) const = default;
};

} // namespace parlane

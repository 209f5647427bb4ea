/*
 * Converts the HTTP methods to their wire names and back, with the spelling held only in the
 * switch of methodName().
 */
#include "api/HTTPMethod.h"

#include <QString>

namespace parlane {

QByteArray methodName(HTTPMethod method) {
    switch (method) {
    case HTTPMethod::Get:
        return QByteArrayLiteral("GET");
    case HTTPMethod::Post:
        return QByteArrayLiteral("POST");
    case HTTPMethod::Put:
        return QByteArrayLiteral("PUT");
    case HTTPMethod::Patch:
        return QByteArrayLiteral("PATCH");
    case HTTPMethod::Delete:
        return QByteArrayLiteral("DELETE");
    }
    return {};
}

std::optional<HTTPMethod> httpMethodFromName(QStringView name) {
    // A method added to the enum must join this list too, or its name is not recognised. The
    // comparison is case-sensitive: "get" gives nothing.
    for (HTTPMethod method :
         {HTTPMethod::Get, HTTPMethod::Post, HTTPMethod::Put, HTTPMethod::Patch, HTTPMethod::Delete}) {
        if (name == QString::fromLatin1(methodName(method))) {
            return method;
        }
    }
    return std::nullopt;
}

} // namespace parlane

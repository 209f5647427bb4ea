#pragma once
// HTTPMethod: the five methods the server's API uses.
#include <QByteArray>
#include <QStringView>

#include <optional>

namespace parlane {

enum class HTTPMethod { Get, Post, Put, Patch, Delete };

// "GET", "POST", "PUT", "PATCH", "DELETE".
QByteArray methodName(HTTPMethod method);
// Exactly one of the five upper-case names; absent otherwise.
std::optional<HTTPMethod> httpMethodFromName(QStringView name);

} // namespace parlane

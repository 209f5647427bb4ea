#pragma once
// PathSegment: the one way an identifier from outside (a conversation id, a file name) enters a
// request path. Everything outside the RFC 3986 unreserved characters is percent-encoded, so an id
// can never add a path level, a query or a fragment.
#include "api/APIError.h"
#include "models/Result.h"

#include <QString>

namespace parlane::PathSegment {

// The id as one encoded path segment. An empty id, "." or ".." would change which resource the
// path names: they are refused with a local error, never sent.
Result<QString, APIError> encode(const QString& id);

// A query name or value fully encoded: everything but the unreserved characters, "+" included
// (which servers would read back as a space).
QByteArray encodeComponent(const QString& text);

} // namespace parlane::PathSegment

/*
 * Writes an APIError field by field into GoogleTest's failure messages; argument-dependent lookup
 * finds it only in the error's own namespace.
 */
#pragma once
// Readable test failures for the API types.
#include "api/APIError.h"

#include <ostream>

namespace parlane {

// An absent code or requestId prints as "-", an absent retryAfter as -1, and kind as its number.
inline void PrintTo(const APIError& error, std::ostream* out) {
    *out << "APIError{kind=" << int(error.kind) << ", message=\"" << error.message.toStdString()
         << "\", code=" << error.code.value_or(QStringLiteral("-")).toStdString()
         << ", requestId=" << error.requestId.value_or(QStringLiteral("-")).toStdString()
         << ", offline=" << error.offline << ", retryAfter=" << error.retryAfter.value_or(-1)
         << ", httpStatus=" << error.httpStatus << "}";
}

} // namespace parlane

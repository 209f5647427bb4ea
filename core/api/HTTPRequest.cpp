/*
 * Looks up and replaces headers by a linear scan of the list, ignoring case in names.
 */
#include "api/HTTPRequest.h"

namespace parlane {

std::optional<QByteArray> HTTPRequest::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

void HTTPRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& [key, existing] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            // Position and first spelling stay: setting "accept" over "Accept" changes only the
            // value.
            existing = value;
            return;
        }
    }
    headers.append({name, value});
}

} // namespace parlane

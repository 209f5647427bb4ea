#pragma once
// The one gate for opening a link found in text written by a model, a web source or a report: web
// links that name a host, and mail links reduced to their harmless fields.
#include <QString>
#include <QUrl>

#include <optional>

namespace parlane {

namespace LinkPolicy {

// The URL that may be handed to the desktop, or nothing. Spaces and tabs around the link are ignored;
// the scheme (any letter case) must be http or https with a non-empty host, or mailto. A mailto URL is
// rebuilt with only its to, cc, bcc, subject and body fields: some mail clients honour "attach=" and
// would attach a local file named by the text. Pure; callable from any thread.
std::optional<QUrl> openableURL(const QString& link);

} // namespace LinkPolicy

} // namespace parlane

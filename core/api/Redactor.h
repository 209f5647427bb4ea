#pragma once
// Redactor: masks credentials in a text before it is shown or written anywhere: cookie and
// authorization headers, the server's cookie values, bare session tokens, provider API keys and
// recovery codes all become "‹redacted›". Every diagnostic text that may hold request data passes
// through it.
#include <QString>

namespace parlane::Redactor {

QString redact(const QString& text);

} // namespace parlane::Redactor

#pragma once
// The one-line plain preview of a message text, for the short previews of the side panel (variants,
// the examined answer, timeline rows). Pure.
#include <QString>

namespace parlane {

// `text` on one line: the non-empty lines (split at every Unicode line break: LF, VT, FF, CR, CRLF,
// NEL, U+2028, U+2029) joined with one space; then every "**", every "__" and every backquote removed;
// then tabs and space separators (general category Zs, no-break spaces included) trimmed at both
// ends. Spaces inside the text stay, and no other Markdown is touched ("*", "#", links). No length
// limit: callers cut the result themselves.
QString oneLinePreview(const QString& text);

} // namespace parlane

#pragma once
// The symbol that stands for a file (by its extension) or an artifact (by its type) wherever one is
// listed: attachment cards, pending attachments, artifact cards, file lists. The names are symbol
// names of the icon table. Pure; callable from any thread.
#include <QString>

namespace parlane {

// By the lower-cased text after the last dot of the last path component: pdf "doc.richtext"; doc,
// docx "doc.text"; xls, xlsx, csv "tablecells"; mp3, m4a, wav, ogg, webm "waveform"; png, jpg, jpeg,
// gif, webp, heic "photo"; json, md, txt "doc.plaintext"; anything else, no extension included, "doc".
QString attachmentSymbol(const QString& fileName);

// By the type exactly as sent (no case folding, no trimming): html "safari", svg "square.on.circle",
// react "atom", mermaid "point.3.connected.trianglepath.dotted", python "terminal", markdown
// "doc.richtext"; anything else "curlybraces".
QString artifactSymbol(const QString& type);

} // namespace parlane

#pragma once
// Copies an answer as plain text and rich text. The desktop's rich clipboard format is HTML, so the
// rich form is the attributed document written as HTML, its images (formulas) inlined as PNG data
// URLs so that they paste without reaching back into this process.
#include <QString>

#include <optional>

class QClipboard;
class QTextDocument;

namespace parlane {

// Replaces the clipboard's content with `plain` as text/plain and, when `attributed` converts, its
// HTML as text/html. A document that does not convert leaves the plain text alone; nothing is
// reported. `clipboard` defaults to the application's.
void copyRichText(const QString& plain, const QTextDocument& attributed, QClipboard* clipboard = nullptr);

// `attributed` as HTML with every image inlined as a PNG data URL, sized in points. Images must be the
// document's own resources (`addResource`): nothing is loaded from files or the network. None when an
// image is not among them or cannot be encoded.
std::optional<QString> richTextHTML(const QTextDocument& attributed);

} // namespace parlane

#pragma once
// FileValidator: decides, before anything is uploaded, what a file really is and whether it may go.
// The type comes from the first bytes (the extension only for text formats); names from outside are
// made safe for the file system and for headers; every refusal has its French sentence. Limits are
// always the caller's. Pure functions, no state.
#include "models/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <optional>

namespace parlane::FileValidator {

struct Rejection {
    enum class Kind { Empty, TooLarge, Unsupported, Unreadable, TooMany };

    Kind kind = Kind::Empty;
    QString fileName; // Empty, TooLarge, Unsupported, Unreadable
    qint64 limit = 0; // TooLarge (megabytes), TooMany (files)

    static Rejection empty(const QString& name) { return {Kind::Empty, name, 0}; }
    static Rejection tooLarge(const QString& name, qint64 limitMb) { return {Kind::TooLarge, name, limitMb}; }
    static Rejection unsupported(const QString& name) { return {Kind::Unsupported, name, 0}; }
    static Rejection unreadable(const QString& name) { return {Kind::Unreadable, name, 0}; }
    static Rejection tooMany(qint64 limit) { return {Kind::TooMany, {}, limit}; }

    // The French sentence shown to the owner.
    QString description() const;

    bool operator==(const Rejection&) const = default;
};

// The limit used when the server announces none that makes sense (zero or negative).
constexpr qint64 defaultLimitMb = 50;

// "images (PNG, JPEG, WebP, GIF, HEIC converti), PDF, DOCX, XLSX, CSV, TXT, Markdown, JSON, audio (…)."
QString acceptedFormats();
// Text formats recognised by their (lower-case) extension → MIME type.
const QMap<QString, QString>& extensionTypes();

// The recognised MIME type, or absent when the file is not accepted.
std::optional<QString> sniff(QByteArrayView data, const QString& fileName);

// A name safe as a file name and in a header, never empty: no control or invisible format
// characters, quotes, slashes or backslashes; trimmed; no leading dots (nor "." or ".."); at most
// 150 characters and 255 UTF-8 bytes, the extension kept; no trailing blank or dot. "fichier" when
// nothing is left (before the extension when the stem alone cannot fit). Cleaning a clean name
// leaves it unchanged.
QString sanitizedFileName(const QString& fileName);

// The MIME type, or the first refusal among: empty, larger than the limit, unsupported.
Result<QString, Rejection> validate(QByteArrayView data, const QString& fileName, qint64 limitMb);

// Strict UTF-8: no overlong forms, surrogates or truncated sequences.
bool isValidUTF8(QByteArrayView bytes);

} // namespace parlane::FileValidator

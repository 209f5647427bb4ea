#include "api/Redactor.h"

#include <QList>
#include <QRegularExpression>

namespace parlane::Redactor {

namespace {

// Applied in this order: a whole header line goes first, before the later patterns could see the
// tokens inside it.
const QList<QRegularExpression>& patterns() {
    static const QList<QRegularExpression> compiled = [] {
        QList<QRegularExpression> list;
        for (const char* pattern : {
                 R"((?i)(cookie|authorization|set-cookie)\s*[:=]\s*[^\n]+)",
                 // No word boundary before the name: "__Host-" stays, the name and value go.
                 R"((?i)(pln_session|pln_ceremony|pln_setup)=[A-Za-z0-9_\-\.]+)",
                 // 32 random bytes in unpadded base64url.
                 R"(\b[A-Za-z0-9_-]{43}\b)",
                 // Provider API keys: "sk-" (OpenAI, Anthropic, OpenRouter, DeepSeek), "hf-", "xai-" (xAI).
                 R"(\b(sk|hf|xai)-[A-Za-z0-9_-]{16,}\b)",
                 // Recovery codes: five groups of four Crockford base-32 characters.
                 R"(\b[0-9A-HJKMNP-TV-Z]{4}(-[0-9A-HJKMNP-TV-Z]{4}){4}\b)",
             }) {
            QRegularExpression expression(QString::fromLatin1(pattern));
            if (expression.isValid()) {
                list.append(expression);
            }
        }
        return list;
    }();
    return compiled;
}

} // namespace

QString redact(const QString& text) {
    static const QString replacement = QStringLiteral("‹redacted›");
    QString result = text;
    for (const QRegularExpression& pattern : patterns()) {
        // The replacement holds no backslash, so nothing in it is read as a capture reference.
        result.replace(pattern, replacement);
    }
    return result;
}

} // namespace parlane::Redactor

/*
 * Builds the JSON body that submits a new credential: credentialJSON() encodes the byte fields,
 * and verifyBody() adds a label when usableLabel() accepts one. Being static, usableLabel() can
 * also be called alone to learn what would be sent.
 */
#include "api/PasskeyRegistration.h"

#include "api/Base64URL.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace parlane {

namespace {

// Spaces and tabs, not line breaks: a label of only line breaks is still a label.
bool isHorizontalSpace(QChar c) {
    // Separator_Space covers the no-break space too, but not the tab, which is a control character
    // and needs its own test.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString passkeyRegistrationFirstGraphemes(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    // Each step ends one grapheme, so the cut does not split an emoji sequence or a combining
    // accent. A text with fewer than count graphemes reaches -1 and is returned whole.
    while (finder.toNextBoundary() != -1) {
        if (++seen == count) {
            return text.left(finder.position());
        }
    }
    return text;
}

} // namespace

JSONValue PasskeyRegistration::credentialJSON() const {
    JSONValue::Array transportList;
    for (const QString& transport : transports) {
        transportList.append(transport);
    }
    const QString id = base64URLEncode(credentialId);
    return JSONValue::Object{
        {QStringLiteral("id"), id},
        {QStringLiteral("rawId"), id},
        {QStringLiteral("type"), QStringLiteral("public-key")},
        {QStringLiteral("authenticatorAttachment"), attachment},
        {QStringLiteral("clientExtensionResults"), JSONValue::Object{}},
        {QStringLiteral("response"),
         JSONValue::Object{
             {QStringLiteral("clientDataJSON"), base64URLEncode(clientDataJSON)},
             {QStringLiteral("attestationObject"), base64URLEncode(attestationObject)},
             {QStringLiteral("transports"), std::move(transportList)},
         }},
    };
}

std::optional<QString> PasskeyRegistration::usableLabel(const std::optional<QString>& label) {
    // all_of is true for an empty range, so an empty label counts as blank. A label like "  Mac "
    // passes and keeps its spaces.
    if (!label || std::all_of(label->begin(), label->end(), isHorizontalSpace)) {
        return std::nullopt;
    }
    return passkeyRegistrationFirstGraphemes(*label, 60);
}

JSONValue PasskeyRegistration::verifyBody(const std::optional<QString>& label) const {
    JSONValue::Object body{{QStringLiteral("response"), credentialJSON()}};
    if (std::optional<QString> sent = usableLabel(label)) {
        body.insert(QStringLiteral("label"), *sent);
    }
    return body;
}

} // namespace parlane

/*
 * Turns the provider and route identifiers the server sends into the text shown to the owner. Each
 * lookup makes its exact comparisons first and ends in titleCased, so an identifier with no entry
 * still gets a label. servedByLabel splits a compound name and sends the parts that look like
 * identifiers through displayName. The only state is two constants, each built on first use.
 */
#include "models/Provider.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace parlane::Provider {

QString titleCased(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    // Code points, not code units, so that a letter outside the BMP changes case too.
    for (const char32_t codePoint : text.toUcs4()) {
        if (QChar::isSpace(codePoint)) {
            atWordStart = true;
            result.append(QString::fromUcs4(&codePoint, 1));
            continue;
        }
        // Only white space starts a word, so a hyphen or a dot does not: "my-host two" becomes
        // "My-host Two".
        const char32_t mapped = atWordStart ? QChar::toUpper(codePoint) : QChar::toLower(codePoint);
        result.append(QString::fromUcs4(&mapped, 1));
        atWordStart = false;
    }
    return result;
}

QString displayName(const std::optional<QString>& providerId) {
    if (!providerId) {
        return u"—"_s;
    }
    const QString& id = *providerId;
    if (id == u"openai") {
        return u"OpenAI"_s;
    }
    if (id == u"anthropic") {
        return u"Anthropic"_s;
    }
    if (id == u"xai") {
        return u"xAI"_s;
    }
    if (id == u"openrouter") {
        return u"OpenRouter"_s;
    }
    if (id == u"tavily") {
        return u"Tavily"_s;
    }
    if (id == u"local") {
        return u"Orchane AI (local)"_s;
    }
    // What records hold when the server named no provider.
    if (id == u"unknown" || id == u"?") {
        return u"Fournisseur inconnu"_s;
    }
    return titleCased(id);
}

QString servedByLabel(const QString& servedBy) {
    // A capital or a space keeps a part out of this pattern. Without that test displayName would
    // title-case names already written for people, turning "OpenAI" into "Openai". For "anthropic
    // · Together" only the first part changes, which gives "Anthropic · Together".
    static const QRegularExpression bareId(u"^[a-z0-9][a-z0-9._-]*$"_s);
    QStringList parts = servedBy.split(u" · "_s);
    for (QString& part : parts) {
        if (bareId.match(part).hasMatch()) {
            part = displayName(part);
        }
    }
    return parts.join(u" · "_s);
}

QString routeLabel(const std::optional<QString>& routeId) {
    if (!routeId || *routeId == u"direct") {
        return u"Direct"_s;
    }
    if (*routeId == u"openrouter") {
        return u"OpenRouter"_s;
    }
    if (*routeId == u"local") {
        return u"Local (Orchane)"_s;
    }
    return titleCased(*routeId);
}

const QStringList& known() {
    // Function-local statics are initialised once, safely when several threads reach them together.
    static const QStringList providers{u"openai"_s, u"anthropic"_s, u"xai"_s, u"openrouter"_s, u"local"_s};
    return providers;
}

} // namespace parlane::Provider

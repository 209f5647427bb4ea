/*
 * Derives a model's route, maker slug and display name from its id and provider, by ordered tests
 * where the first match wins. The route and the creator are worked out separately and rank the
 * provider and the id prefix differently, so reordering tests in one does not carry over to the
 * other. A creator slug can be passed on to the display name lookup. The only shared state is two
 * constant tables, built on first use.
 */
#include "models/Maker.h"

#include <QTextBoundaryFinder>

namespace parlane::Maker {
namespace {

// An absent provider matches no name, so callers need no check of their own.
bool isProvider(const std::optional<QString>& provider, QStringView name) {
    return provider && *provider == name;
}

// The vendor of an "or:" id: the text up to the first "/", lower-cased, without one leading "~"
// (OpenRouter marks its floating aliases with it).
QString openRouterVendor(const QString& modelId) {
    // The caller has already checked for "or:", whose three characters are skipped here. For
    // "or:~X-AI/grok" this leaves "~X-AI/grok", then "~X-AI", "~x-ai" and finally "x-ai". Without
    // a slash the whole rest is the vendor.
    QStringView rest = QStringView(modelId).mid(3);
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        rest = rest.left(slash);
    }
    QString vendor = rest.toString().toLower();
    if (vendor.startsWith(u'~')) {
        vendor.remove(0, 1);
    }
    return vendor;
}

// Providers' own model names that tell their maker.
std::optional<QString> makerFromPrefix(const QString& modelId) {
    // Lower-cased first, so "GPT-4" matches "gpt"; the "or:" and "local:" tests elsewhere are
    // case-sensitive.
    const QString lowered = modelId.toLower();
    if (lowered.startsWith(u"claude")) {
        return QStringLiteral("anthropic");
    }
    for (const char16_t* prefix : {u"gpt", u"o1", u"o3", u"o4", u"chatgpt"}) {
        if (lowered.startsWith(QStringView(prefix))) {
            return QStringLiteral("openai");
        }
    }
    if (lowered.startsWith(u"grok")) {
        return QStringLiteral("xai");
    }
    return std::nullopt;
}

const QHash<QString, QString>& knownNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("openai"), QStringLiteral("OpenAI")},
        {QStringLiteral("anthropic"), QStringLiteral("Anthropic")},
        {QStringLiteral("xai"), QStringLiteral("xAI")},
        {QStringLiteral("google"), QStringLiteral("Google")},
        {QStringLiteral("meta"), QStringLiteral("Meta")},
        {QStringLiteral("mistral"), QStringLiteral("Mistral AI")},
        {QStringLiteral("deepseek"), QStringLiteral("DeepSeek")},
        {QStringLiteral("openrouter"), QStringLiteral("OpenRouter")},
        {QStringLiteral("local"), QStringLiteral("Orchane AI")},
        {QStringLiteral("unknown"), QStringLiteral("\u2014")},
    };
    return names;
}

} // namespace

const QHash<QString, QString>& aliases() {
    // A function-local static: C++ guarantees one initialisation even under concurrent first calls.
    static const QHash<QString, QString> table{
        {QStringLiteral("meta-llama"), QStringLiteral("meta")},
        {QStringLiteral("mistralai"), QStringLiteral("mistral")},
        {QStringLiteral("x-ai"), QStringLiteral("xai")},
        {QStringLiteral("aws"), QStringLiteral("amazon")},
        {QStringLiteral("moonshotai"), QStringLiteral("moonshot")},
        {QStringLiteral("z-ai"), QStringLiteral("zai")},
        {QStringLiteral("bytedance-seed"), QStringLiteral("bytedance")},
        {QStringLiteral("ibm-granite"), QStringLiteral("ibm")},
        {QStringLiteral("inference-net"), QStringLiteral("inference")},
        {QStringLiteral("aion-labs"), QStringLiteral("aionlabs")},
        {QStringLiteral("rekaai"), QStringLiteral("reka")},
        {QStringLiteral("dots-studio"), QStringLiteral("dotsstudio")},
        {QStringLiteral("arcee-ai"), QStringLiteral("arcee")},
    };
    return table;
}

// Provider and prefix are tested together for each route, so an "or:" id goes to openrouter even
// when its provider is "local".
QString route(const QString& modelId, const std::optional<QString>& provider) {
    if (isProvider(provider, u"openrouter") || modelId.startsWith(u"or:")) {
        return QStringLiteral("openrouter");
    }
    if (isProvider(provider, u"local") || modelId.startsWith(u"local:")) {
        return QStringLiteral("local");
    }
    return QStringLiteral("direct");
}

// Here the id's prefix comes before the provider: a "local:" id with provider "openrouter" has
// creator "local", though its route is "openrouter".
QString creator(const QString& modelId, const std::optional<QString>& provider) {
    if (modelId.startsWith(u"local:")) {
        return QStringLiteral("local");
    }
    if (modelId.startsWith(u"or:")) {
        const QString vendor = openRouterVendor(modelId);
        // The vendor is also the default, so one without an alias passes through: "x-ai" becomes
        // "xai", while "qwen" stays "qwen".
        return aliases().value(vendor, vendor);
    }
    // A provider that names a maker wins over the id's prefix, even when it is empty.
    if (provider && !isProvider(provider, u"openrouter") && !isProvider(provider, u"unknown")) {
        return *provider;
    }
    // Reached only when the provider is absent, "openrouter" or "unknown", none of which names a
    // maker.
    if (std::optional<QString> maker = makerFromPrefix(modelId)) {
        return *maker;
    }
    return provider.value_or(QStringLiteral("unknown"));
}

QString displayName(const QString& slug) {
    const auto known = knownNames().constFind(slug);
    if (known != knownNames().constEnd()) {
        return known.value();
    }
    // Must precede the split, which assumes at least one character.
    if (slug.isEmpty()) {
        return slug;
    }
    // The first character as the reader sees it (a grapheme cluster), so a combining mark stays put.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, slug);
    const qsizetype firstEnd = graphemes.toNextBoundary();
    // The boundary finder gives -1 when it finds none; one code unit is then taken. For an "e"
    // followed by a combining accent, the split is 2 and both units are upper-cased together.
    const qsizetype split = firstEnd > 0 ? firstEnd : 1;
    return slug.left(split).toUpper() + slug.mid(split);
}

} // namespace parlane::Maker

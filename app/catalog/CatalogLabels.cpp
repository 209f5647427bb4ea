/*
 * Maps raw catalogue values to the French wording, colours and symbols on display. Statuses go
 * through a chain of exact comparisons; price units, kinds and bench tests go through hash tables
 * built on first use and then shared by reference. The lookups return the raw key when a table
 * lacks it, so a new server value still appears. Price units also have a fixed order, which
 * decides how the keys of a price table are sorted.
 */
#include "catalog/CatalogLabels.h"

#include "catalog/CodePointOrder.h"
#include "design/ModelTexts.h"
#include "models/Effort.h"

#include <QSet>

#include <algorithm>

namespace parlane {

// The first matching status returns. Only "catalog" looks further, at the route.
ModelStatusLabel modelStatusLabel(const AIModel& model) {
    const QString& status = model.status;
    if (status == u"verified") {
        return {QStringLiteral("Vérifié par le banc"), ColorRole::ok, QStringLiteral("checkmark.seal")};
    }
    if (status == u"catalog") {
        // Local models carry the same status as those of the online catalogue, so only the route
        // tells where the entry comes from.
        if (model.route == u"local") {
            return {QStringLiteral("Orchane AI (local) · non testé par le banc"), ColorRole::muted,
                    QStringLiteral("desktopcomputer")};
        }
        return {QStringLiteral("Catalogue OpenRouter · non testé par le banc"), ColorRole::muted,
                QStringLiteral("books.vertical")};
    }
    if (status == u"unavailable") {
        return {QStringLiteral("Indisponible"), ColorRole::danger, QStringLiteral("nosign")};
    }
    if (status == u"unsupported") {
        return {QStringLiteral("Non pris en charge"), ColorRole::warn, QStringLiteral("questionmark.circle")};
    }
    if (status == u"untested") {
        return {QStringLiteral("Non testé"), ColorRole::muted, QStringLiteral("questionmark.circle")};
    }
    // An unknown status becomes its own text, in the same neutral colour and with the same symbol
    // as an untested model.
    return {status, ColorRole::muted, QStringLiteral("questionmark.circle")};
}

// Names from the Effort table are written with a capital for standalone use; here they are lowered
// to sit inside a list. Unknown text skips the lowering and keeps its case.
QString effortLabel(const QString& raw) {
    const std::optional<Effort> effort = effortFromRawValue(raw);
    return effort ? label(*effort).toLower() : raw;
}

// Tests the sign before formatting, because a negative amount is a marker and not a sum to print:
// -1 gives "variable". compareLines() passes -1 on purpose to get this word.
QString priceText(double price) {
    if (price < 0) {
        return QStringLiteral("variable");
    }
    // Only an exact zero is caught here. A very small price such as 0.00001 goes on to
    // formatPrice().
    if (price == 0) {
        return QStringLiteral("0 $");
    }
    return formatPrice(price) + QStringLiteral(" $");
}

// This order drives orderedPriceUnits(). A unit added here also needs an entry in
// priceUnitLabel(), or its raw key is displayed.
const QStringList& priceUnitOrder() {
    static const QStringList order = {
        QStringLiteral("input"),        QStringLiteral("output"),
        QStringLiteral("cachedInput"),  QStringLiteral("cacheWrite5m"),
        QStringLiteral("cacheWrite1h"), QStringLiteral("imageInput"),
        QStringLiteral("imageOutput"),  QStringLiteral("imageCachedInput"),
        QStringLiteral("audioInput"),   QStringLiteral("audioOutput"),
        QStringLiteral("perMinute"),    QStringLiteral("perMillionCharacters"),
    };
    return order;
}

// Works in two passes: gather the keys with a numeric value, then take them out in the known order
// and sort what is left. For example, the numeric keys "zeta", "output", "alpha" and "input" come
// out as "input", "output", "alpha", "zeta".
QStringList orderedPriceUnits(const JSONValue::Object& pricing) {
    QSet<QString> numeric;
    for (auto entry = pricing.begin(); entry != pricing.end(); ++entry) {
        // Entries that do not read as a number are dropped here, so they reach neither the known
        // units nor the others.
        if (entry.value().doubleValue()) {
            numeric.insert(entry.key());
        }
    }
    QStringList units;
    for (const QString& known : priceUnitOrder()) {
        // remove() returns true only if the key was present, so it tests and takes out in one
        // step. What remains in the set afterwards is exactly the unknown units, and no unit can
        // be listed twice.
        if (numeric.remove(known)) {
            units.append(known);
        }
    }
    QStringList others(numeric.begin(), numeric.end());
    // A QSet has no defined iteration order, so without this sort the unknown units could change
    // places from one run to the next.
    std::sort(others.begin(), others.end(), beforeByCodePoints);
    return units + others;
}

QString priceUnitLabel(const QString& key) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("input"), QStringLiteral("Entrée")},
        {QStringLiteral("output"), QStringLiteral("Sortie")},
        {QStringLiteral("cachedInput"), QStringLiteral("Entrée en cache (lecture)")},
        {QStringLiteral("cacheWrite5m"), QStringLiteral("Écriture du cache (5 min)")},
        {QStringLiteral("cacheWrite1h"), QStringLiteral("Écriture du cache (1 h)")},
        {QStringLiteral("imageInput"), QStringLiteral("Image en entrée")},
        {QStringLiteral("imageOutput"), QStringLiteral("Image en sortie")},
        {QStringLiteral("imageCachedInput"), QStringLiteral("Image en cache")},
        {QStringLiteral("audioInput"), QStringLiteral("Audio en entrée")},
        {QStringLiteral("audioOutput"), QStringLiteral("Audio en sortie")},
        {QStringLiteral("perMinute"), QStringLiteral("Par minute")},
        {QStringLiteral("perMillionCharacters"), QStringLiteral("Par million de caractères")},
    };
    // The second argument is the fallback: a unit without a label is shown under its own key.
    return labels.value(key, key);
}

// Returned by reference to a function-local static, which is built once on the first call and
// stays valid until the program exits; callers may keep the reference.
const QHash<QString, QString>& kindLabels() {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("chat"), QStringLiteral("Chat")},
        {QStringLiteral("chat-pro"), QStringLiteral("Chat pro")},
        {QStringLiteral("search"), QStringLiteral("Recherche web")},
        {QStringLiteral("image"), QStringLiteral("Image")},
        {QStringLiteral("tts"), QStringLiteral("Synthèse vocale")},
        {QStringLiteral("stt"), QStringLiteral("Transcription")},
        {QStringLiteral("embedding"), QStringLiteral("Embedding")},
        {QStringLiteral("moderation"), QStringLiteral("Modération")},
        {QStringLiteral("realtime"), QStringLiteral("Temps réel")},
        {QStringLiteral("video"), QStringLiteral("Vidéo")},
        {QStringLiteral("legacy-completion"), QStringLiteral("Complétion (ancien)")},
        {QStringLiteral("deep-research"), QStringLiteral("Recherche approfondie")},
        {QStringLiteral("audio-chat"), QStringLiteral("Audio")},
    };
    return labels;
}

QString kindLabel(const QString& kind) {
    return kindLabels().value(kind, kind);
}

// Two keys, "longctx" and "long_context", share one label. Code that goes from a label back to a
// key therefore cannot expect a single answer.
const QHash<QString, QString>& benchTestLabels() {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("basic"), QStringLiteral("Base")},
        {QStringLiteral("reasoning"), QStringLiteral("Raisonnement")},
        {QStringLiteral("math"), QStringLiteral("Maths")},
        {QStringLiteral("code"), QStringLiteral("Code")},
        {QStringLiteral("french"), QStringLiteral("Français")},
        {QStringLiteral("english"), QStringLiteral("Anglais")},
        {QStringLiteral("json"), QStringLiteral("JSON")},
        {QStringLiteral("tools"), QStringLiteral("Outils")},
        {QStringLiteral("vision"), QStringLiteral("Vision")},
        {QStringLiteral("longctx"), QStringLiteral("Long contexte")},
        // The bench also reports the same test under its long name.
        {QStringLiteral("long_context"), QStringLiteral("Long contexte")},
        {QStringLiteral("streaming"), QStringLiteral("Streaming")},
        {QStringLiteral("image"), QStringLiteral("Image")},
        {QStringLiteral("tts"), QStringLiteral("TTS")},
        {QStringLiteral("stt"), QStringLiteral("STT")},
        {QStringLiteral("embedding"), QStringLiteral("Embedding")},
        {QStringLiteral("moderation"), QStringLiteral("Modération")},
        {QStringLiteral("audio-chat"), QStringLiteral("Audio")},
    };
    return labels;
}

QString benchTestLabel(const QString& test) {
    return benchTestLabels().value(test, test);
}

} // namespace parlane

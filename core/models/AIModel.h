#pragma once
// AIModel: one entry of the server's model catalogue, a model a chat turn can be routed to, with its
// route, maker, limits, prices, capabilities, the owner's flags and the server's facts about it.
// Decoded leniently (only "id" is required) and encoded back with the same keys for the offline cache.
#include "models/CatalogInfo.h"
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct AIModel {
    // The last result of the server's own test bench for the model.
    struct Benchmark {
        qint64 tests = 0;
        qint64 passed = 0;
        std::optional<double> qualityScore;
        std::optional<double> p50LatencyMs; // median answer duration
        std::optional<double> p50TtftMs;    // median time to the first token
        std::optional<double> totalCostUsd;
        QMap<QString, QString> perTest; // test name → "pass", "fail" or "error"

        // Fails only when the value is not a JSON object.
        static Result<Benchmark> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Benchmark&) const = default;
    };

    QString id; // the name a turn gives its model: "or:vendor/model", "local:…", "gpt-…"
    QString provider = QStringLiteral("unknown");
    QString displayName;                         // the id when the server sends none
    QString kind = QStringLiteral("chat");       // "chat", "chat-pro" and "search" are the chat kinds
    QString status = QStringLiteral("untested"); // "verified", "catalog", "unavailable" or "untested"
    bool available = false;
    bool tested = false;
    std::optional<QString> unavailableReason;
    JSONValue::Object capabilities; // a capability is on when its value is JSON true
    std::optional<qint64> contextWindow;
    std::optional<qint64> maxOutputTokens;
    std::optional<JSONValue::Object> pricing; // US dollars per million tokens; negative means variable
    std::optional<Benchmark> benchmark;
    bool hidden = false;
    bool favorite = false;
    std::optional<QDateTime> lastVerifiedAt;
    QString route;       // "direct", "openrouter" or "local"
    QString creator;     // the maker's slug
    QString creatorName; // the maker's display name
    std::optional<QString> logo;
    std::optional<QString> description;
    QStringList categories; // category slugs ("free", "open-weight"…)
    std::optional<CatalogInfo> catalog;
    std::optional<QDateTime> lastUsedAt;

    // Route, creator and creator name for a model built in code; each one left absent is derived
    // from the id and the provider as the decoder derives it.
    struct MakerNames {
        std::optional<QString> route;
        std::optional<QString> creator;
        std::optional<QString> creatorName;
    };
    // A model built in code: `fields` with its route, creator and creatorName replaced by `given`'s
    // or derived ones. The caller leaves unavailableReason, benchmark and lastVerifiedAt absent unless
    // it has them.
    static AIModel make(AIModel fields, const MakerNames& given = {});

    // Fails only when the value is not a JSON object or its "id" is not a string.
    static Result<AIModel> decode(const JSONValue& value);
    JSONValue encode() const;
    bool operator==(const AIModel&) const = default;

    // ---- derived ----
    // Available and of a chat kind; the owner's hidden flag is the caller's concern.
    bool isChatUsable() const;
    // The capability's value is exactly JSON true (not "true", not 1).
    bool supports(const QString& capability) const;
    // The string elements of capabilities["effortLevels"] when it is an array, absent otherwise.
    std::optional<QStringList> effortLevels() const;

    // A price of zero or more under `key` of pricing (a number or a numeric text). Negative prices
    // mean "variable" and read as absent, as does anything that is not a finite number.
    std::optional<double> price(const QString& key) const;
    std::optional<double> inputPrice() const { return price(QStringLiteral("input")); }
    std::optional<double> outputPrice() const { return price(QStringLiteral("output")); }
    // The cached input price with no sign test: a negative value is returned as it stands.
    std::optional<double> cachedInputPrice() const;
    // Input plus output price, when both are known.
    std::optional<double> combinedPrice() const;
    // The input or the output price is a number below zero (the server's "variable price").
    bool hasNegativePrice() const;
    std::optional<QString> pricingNotes() const;

    // displayName without a leading "Claude " and without a trailing " (YYYY-MM-DD)".
    QString shortName() const;

    bool isDirect() const { return route == u"direct"; }
    bool isOpenRouter() const { return route == u"openrouter"; }
    bool isLocal() const { return route == u"local"; }
    bool isVerified() const { return status == u"verified"; }
    bool isCatalogOnly() const { return status == u"catalog"; }
    bool hasCategory(const QString& slug) const { return categories.contains(slug); }
    bool isFree() const { return hasCategory(QStringLiteral("free")); }
    bool isOpenWeight() const { return hasCategory(QStringLiteral("open-weight")); }
    // catalog->created as a UTC date; absent without it or when it lies outside the dates Qt can hold.
    std::optional<QDateTime> publishedAt() const;
};

} // namespace parlane

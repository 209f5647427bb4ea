#pragma once
// UsageReport: the server's account of what the owner's requests cost over a period (the whole
// body of GET /api/usage): totals, spending against the limits, breakdowns by day, model, kind,
// route, conversation, project and month, and the split between billed and estimated amounts.
//
// Its first five parts (totals, daily, byModel, byKind, spending) are strict: the report decodes
// only when all five do. The four other lists are lossy (a damaged row is dropped), and a damaged
// cost basis or range is absent. Costs and limits are US dollars; counts are 64-bit integers.
// Top-level, spending, limits and range keys are camelCase; row keys are snake_case.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace parlane {

struct UsageReport {
    // Lenient throughout; fails only when not an object.
    struct Totals {
        qint64 requests = 0;
        double cost = 0;
        qint64 inputTokens = 0;
        qint64 outputTokens = 0;
        qint64 cachedTokens = 0;
        qint64 reasoningTokens = 0;
        std::optional<qint64> avgLatency; // milliseconds
        std::optional<qint64> avgTtft;    // milliseconds to the first token
        qint64 errors = 0;

        static Result<Totals> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Totals&) const = default;
    };

    // One row per UTC day and billed provider.
    struct Daily {
        // Absent when the server gave no readable day: such a row must not be charted as today.
        std::optional<QDateTime> day;
        QString provider = QStringLiteral("?");
        double cost = 0;
        qint64 requests = 0;

        static Result<Daily> decode(const JSONValue& value);
        JSONValue encode() const;
        // The day as seconds since 1970 in shortest round-trip form with a mandatory fraction,
        // a hyphen, then the provider: "86400.0-openai", "86400.25-openai", "-86400.0-openai";
        // "?-openai" for a row without a day. The number holds no inner hyphen, so the text is
        // unambiguous and serves as a key as it stands.
        QString identity() const;
        bool operator==(const Daily&) const = default;
    };

    // One row per model and provider.
    struct ByModel {
        QString modelId = QStringLiteral("?");
        QString provider = QStringLiteral("?");
        qint64 requests = 0;
        double cost = 0;
        qint64 inputTokens = 0;
        qint64 outputTokens = 0;
        std::optional<qint64> avgLatency;
        qint64 errors = 0;

        static Result<ByModel> decode(const JSONValue& value);
        JSONValue encode() const;
        // modelId immediately followed by provider ("gpt-4oopenai"), for display and wire use
        // only: "a"+"bc" and "ab"+"c" give the same text. Select and hash by key().
        QString identity() const;
        std::pair<QString, QString> key() const { return {modelId, provider}; }
        bool operator==(const ByModel&) const = default;
    };

    struct ByKind {
        QString kind = QStringLiteral("?"); // the server's kind name, stored unchanged

        qint64 requests = 0;
        double cost = 0;

        static Result<ByKind> decode(const JSONValue& value);
        JSONValue encode() const;
        QString identity() const { return kind; }
        bool operator==(const ByKind&) const = default;
    };

    // Spending of today and this month against the limits; strict throughout.
    struct Spending {
        struct Limits {
            double dailyLimitUsd = 0;
            double monthlyLimitUsd = 0;
            double alertAtPercent = 0; // alert threshold, in percent of a limit

            static Result<Limits> decode(const JSONValue& value);
            JSONValue encode() const;
            bool operator==(const Limits&) const = default;
        };

        double today = 0;
        double month = 0;
        Limits limits;

        static Result<Spending> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Spending&) const = default;
    };

    // One row per route and provider. A missing route is "openrouter" for the provider
    // "openrouter", "direct" otherwise.
    struct ByRoute {
        QString route = QStringLiteral("direct");
        QString provider = QStringLiteral("?");
        qint64 requests = 0;
        double cost = 0;
        double costExact = 0; // the part of `cost` billed exactly rather than estimated

        static Result<ByRoute> decode(const JSONValue& value);
        JSONValue encode() const;
        // route, "/", provider ("direct/openai"), for display and wire use only: a route holding a
        // slash makes the text ambiguous. Select and hash by key().
        QString identity() const;
        std::pair<QString, QString> key() const { return {route, provider}; }
        bool operator==(const ByRoute&) const = default;
    };

    // Fails (and is dropped from the list) without a "conversation_id" text.
    struct ByConversation {
        QString conversationId;
        QString title;
        qint64 requests = 0;
        double cost = 0;
        std::optional<QDateTime> lastAt;

        static Result<ByConversation> decode(const JSONValue& value);
        JSONValue encode() const;
        QString identity() const { return conversationId; }
        bool operator==(const ByConversation&) const = default;
    };

    // A row without projectId stands for the use outside any project.
    struct ByProject {
        QString project = QStringLiteral("—"); // the project's name
        std::optional<QString> projectId;
        qint64 requests = 0;
        double cost = 0;

        static Result<ByProject> decode(const JSONValue& value);
        JSONValue encode() const;
        // projectId, or the empty text: every row outside a project shares it.
        QString identity() const { return projectId.value_or(QString()); }
        bool operator==(const ByProject&) const = default;
    };

    // One row per complete calendar month; fails (and is dropped) without a readable "month".
    struct Monthly {
        QDateTime month;
        double cost = 0;

        static Result<Monthly> decode(const JSONValue& value);
        JSONValue encode() const;
        QDateTime identity() const { return month; }
        bool operator==(const Monthly&) const = default;
    };

    // The period's cost split into billed (exact) and estimated amounts; lenient throughout.
    struct CostBasis {
        double exact = 0;
        double estimated = 0;
        std::optional<QString> note;

        static Result<CostBasis> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const CostBasis&) const = default;
    };

    // The period covered; a present date that does not read fails the range.
    struct Range {
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;

        static Result<Range> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Range&) const = default;
    };

    Totals totals;
    QList<Daily> daily;
    QList<ByModel> byModel;
    QList<ByKind> byKind;
    Spending spending;
    QList<ByRoute> byRoute;
    QList<ByConversation> byConversation;
    QList<ByProject> byProject;
    QList<Monthly> monthly;
    std::optional<CostBasis> costBasis;
    std::optional<Range> range;

    static Result<UsageReport> decode(const JSONValue& value);
    // Every list written in full (empty ones as []); absent cost basis and range leave their keys
    // out. A non-finite amount is never written: a record holding one leaves its key out.
    JSONValue encode() const;

    bool operator==(const UsageReport&) const = default;
};

} // namespace parlane

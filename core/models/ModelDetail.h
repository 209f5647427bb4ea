#pragma once
// ModelDetail: the answer of GET /api/models/detail: one catalogue model with the parameters it
// accepts, the usage measured on this account, the live endpoints that serve it and the same model
// reached through other routes ("twins"). Only "model" is required; every nested record, list
// element and field that does not read falls back to its default without failing the detail.
#include "models/AIModel.h"
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace parlane {

struct ModelDetail {
    // Parameters the model accepts. A list or map holding one element of the wrong type is read as
    // its default as a whole.
    struct Params {
        QStringList effort; // accepted effort levels, in the server's order
        QMap<QString, QString> effortAlias;
        std::optional<bool> temperature;
        std::optional<bool> reasoningSummary;
        QMap<QString, QString> notes;

        static Result<Params> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Params&) const = default;
    };

    // Usage measured on this account; the only record here written with snake_case keys.
    struct Measured {
        QString source;
        qint64 requests = 0;
        qint64 errors = 0;
        std::optional<double> p50LatencyMs;
        std::optional<double> p50TtftMs;
        std::optional<double> tokensPerSec;
        std::optional<double> costUsd;
        std::optional<qint64> inputTokens;
        std::optional<qint64> outputTokens;
        std::optional<QDateTime> firstUsed;
        std::optional<QDateTime> lastUsed;

        static Result<Measured> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Measured&) const = default;
    };

    // One upstream endpoint. It has no required key: only a value that is not an object fails.
    struct Endpoint {
        QString provider = QStringLiteral("?");
        std::optional<QString> tag;
        std::optional<qint64> contextLength;
        std::optional<qint64> maxCompletionTokens;
        std::optional<QString> quantization;
        std::optional<double> uptimeLast30m;
        std::optional<qint64> status;
        std::optional<double> inputPerM; // US dollars per million tokens
        std::optional<double> outputPerM;
        std::optional<bool> supportsTools;

        // What identifies the endpoint in a list: its tag, else its provider.
        QString identity() const { return tag.value_or(provider); }

        static Result<Endpoint> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Endpoint&) const = default;
    };

    struct Endpoints {
        QString source;
        QList<Endpoint> list; // bad endpoints dropped, the others in the server's order

        static Result<Endpoints> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Endpoints&) const = default;
    };

    // The same model through another route. Its display name comes from "display_name" only.
    struct Twin {
        QString id;
        QString route; // "openrouter" for an "or:" id (case-sensitive) when not sent, else "direct"
        std::optional<QString> provider;
        QString displayName; // the id when not sent
        std::optional<QMap<QString, JSONValue>> pricing;
        std::optional<QString> status;

        // The price under `key`: a JSON number as it stands (negatives included), or a text that is
        // wholly one number; absent for anything else.
        std::optional<double> price(const QString& key) const;
        std::optional<double> inputPrice() const { return price(QStringLiteral("input")); }
        std::optional<double> outputPrice() const { return price(QStringLiteral("output")); }

        static Result<Twin> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Twin&) const = default;
    };

    // Benchmark figures of one outside source, built from the catalogue facts (never decoded).
    struct BenchmarkSource {
        QString source;
        QMap<QString, double> values;

        // The values by name, in the order of benchmarkNameLess.
        QList<std::pair<QString, double>> sortedValues() const;
        bool operator==(const BenchmarkSource&) const = default;
    };

    AIModel model;
    std::optional<Params> params;
    std::optional<Measured> measured;
    std::optional<Endpoints> endpoints;
    QList<Twin> twins; // bad twins dropped, the others in the server's order

    // Fails when the value is not an object or "model" is missing or fails the catalogue's decoding.
    static Result<ModelDetail> decode(const JSONValue& value);
    JSONValue encode() const;
    bool operator==(const ModelDetail&) const = default;
};

} // namespace parlane

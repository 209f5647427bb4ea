#pragma once
// CatalogInfo: the facts published about one model by the server's registry or by the OpenRouter
// catalogue (modalities, parameters, prices, published benchmarks…). Carried by AIModel::catalog.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct CatalogInfo {
    // The model's reasoning options. Unlike the rest of the facts, read strictly: a present key of
    // another JSON type fails the whole Reasoning (and leaves CatalogInfo::reasoning absent).
    struct Reasoning {
        std::optional<bool> mandatory;
        std::optional<QStringList> efforts;
        std::optional<QString> defaultEffort;

        static Result<Reasoning> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Reasoning&) const = default;
    };

    std::optional<QString> source; // "openrouter", or the server's registry for any other value or none
    QString slug;                  // the model's name in that source
    QStringList inputModalities;
    QStringList outputModalities;
    QStringList supportedParameters;
    std::optional<QString> tokenizer;
    std::optional<QString> huggingFaceId;
    std::optional<bool> moderated;
    std::optional<QString> expirationDate; // kept as the text the server sends
    std::optional<QString> aliasOf;
    std::optional<qint64> created; // publication, in whole seconds since the Unix epoch
    std::optional<Reasoning> reasoning;
    std::optional<QMap<QString, double>> prices; // US dollars per million tokens, finite numbers only
    std::optional<JSONValue> benchmarks;         // free-form published results, by source
    QStringList rankedIn;
    std::optional<QString> quantization;
    std::optional<QString> license;
    std::optional<QString> revision;
    std::optional<QString> servedBy;

    // The names of the published benchmarks: the strings of benchmarks["available"] when it is an
    // array, else every key of the benchmarks object in plain sorted order; empty for anything else.
    QStringList availableBenchmarks() const;

    // Fails only when the value is not a JSON object; every field is read leniently.
    static Result<CatalogInfo> decode(const JSONValue& value);
    JSONValue encode() const;
    bool operator==(const CatalogInfo&) const = default;
};

} // namespace parlane

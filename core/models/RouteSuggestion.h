#pragma once
// RouteSuggestion: the server's answer to "which model suits this text?" (POST
// /api/models/route-suggest): its decision and the candidates it weighed.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct RouteSuggestion {
    // Strict: every key may be missing or null, but one of the wrong type fails the whole decision,
    // which the suggestion then holds as absent.
    struct Decision {
        std::optional<QString> mode;
        std::optional<QString> selected; // the suggested model id; no suggestion without it
        std::optional<QString> reason;
        std::optional<QString> task;
        std::optional<QStringList> candidates;

        static Result<Decision> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Decision&) const = default;
    };

    // Lenient but for "id", without which the candidate is dropped.
    struct Candidate {
        QString id;
        std::optional<QString> displayName;
        std::optional<QString> provider;
        std::optional<QString> logo;
        std::optional<double> qualityScore;
        std::optional<double> p50LatencyMs;
        std::optional<double> blendedPricePerM;

        static Result<Candidate> decode(const JSONValue& value);
        JSONValue encode() const;
        bool operator==(const Candidate&) const = default;
    };

    std::optional<Decision> decision;
    QList<Candidate> candidates; // in the server's order
    std::optional<QString> basis;

    // Fails only when the value is not an object.
    static Result<RouteSuggestion> decode(const JSONValue& value);
    JSONValue encode() const;
    bool operator==(const RouteSuggestion&) const = default;
};

} // namespace parlane

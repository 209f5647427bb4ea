#pragma once
// ResearchRun: one deep-research run as the server stores it (snake_case keys), listed or opened.
// Read by hand, leniently: only a text "id" is required; every other field takes its default when it
// is missing or holds another kind of value.
#include "models/JSONValue.h"
#include "models/ResearchPlan.h"
#include "models/ResearchSource.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace parlane {

struct ResearchRun {
    QString id;
    std::optional<QString> conversationId;
    QString question;
    QString modelId;
    QString status = QStringLiteral("?");
    std::optional<QString> depth; // the raw text, whatever it says
    std::optional<double> costUsd;
    std::optional<QString> error;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> completedAt;
    std::optional<qint64> sourceCount;
    // The id of the server run that still streams for this research ("/api/chat/stream" takes it).
    std::optional<QString> live;
    std::optional<ResearchPlan> plan;
    QStringList steps;             // the "step" texts of the "steps" objects, in order
    QList<ResearchSource> sources; // readable ones, by `n` ascending
    std::optional<QString> report; // "report_md"

    // None for a value that is not an object with a text "id". `live`, when given (the answer that
    // opens a run carries it beside the run), wins over the object's own "live".
    static std::optional<ResearchRun> parse(const JSONValue& value,
                                            const std::optional<QString>& live = std::nullopt);

    bool operator==(const ResearchRun&) const = default;
};

// Sorts by `n`, keeping the order of equal numbers.
void sortResearchSources(QList<ResearchSource>& sources);

} // namespace parlane

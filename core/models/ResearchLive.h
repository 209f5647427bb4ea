#pragma once
// ResearchLive: the state of the research run followed live, rebuilt frame by frame from its event
// stream. `apply` is the fold: one research event ("start", "step", "source", "evidence", "text",
// "done", "error"; any other name changes nothing) with its JSON data (null when the data was not
// JSON) moves the state on. Pure: no clock, no I/O, callable from any thread.
#include "models/JSONValue.h"
#include "models/ResearchPlan.h"
#include "models/ResearchRun.h"
#include "models/ResearchSource.h"

#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct ResearchLive {
    // The four phases a run goes through, in order: plan, discovery, extraction, synthesis.
    static constexpr int phaseCount = 4;

    std::optional<QString> id; // the research id; none for a new run until its "start"
    std::optional<QString> conversationId;
    QString question;
    std::optional<QString> modelId;
    int completedPhases = 0; // 0 to 4, never lowered by an event; 4 once done
    std::optional<ResearchPlan> plan;
    QList<ResearchSource> sources; // one per `n`, by `n` ascending
    QString report;                // the report's Markdown received so far
    std::optional<double> costUsd;
    std::optional<QString> error;
    std::optional<QString> finalStatus; // from "done" or "error"
    bool resumed = false;               // the run reuses the finished phases of an earlier one

    // What one event did to the state.
    struct Effect {
        // Something else than the report text may have changed: announce the state now. "start",
        // "step", "done" and "error" always say so; "source" and "evidence" only when they applied.
        bool announce = false;
        // The report text grew (a "text" delta); it can wait for the next publication.
        bool reportGrew = false;

        bool operator==(const Effect&) const = default;
    };

    // A new run: the trimmed question and the chosen model, nothing else yet.
    static ResearchLive forNewRun(const QString& question, const QString& modelId);
    // A stored run followed again (`resumed` false) or resumed (true): its id, conversation, question
    // and model; everything the stream brings starts empty.
    static ResearchLive forStoredRun(const ResearchRun& run, bool resumed);

    // Folds one event into the state. A "text" delta goes to `report`, or to `reportSink` when one is
    // given (a follower that publishes the report at its own pace keeps the deltas aside).
    Effect apply(const QString& event, const JSONValue& data, QString* reportSink = nullptr);

    bool operator==(const ResearchLive&) const = default;

private:
    Effect applyStart(const JSONValue& data);
    Effect applyStep(const JSONValue& data);
    Effect applySource(const JSONValue& data);
    Effect applyEvidence(const JSONValue& data);
    Effect applyText(const JSONValue& data, QString& sink);
    Effect applyDone(const JSONValue& data);
    Effect applyError(const JSONValue& data);
    // Raises the phases to `phases`; never lowers them. Whether they moved.
    bool reach(int phases);
};

} // namespace parlane

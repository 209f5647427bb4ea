#pragma once
// LensAccumulator: folds a lens run's events, in order, into what its panel shows: run id, lens
// kind, model, steps and their states, sources without duplicates, the streamed text, the stored
// result, the error, and the started and finished flags. `apply` reports whether something shown
// changed. A pure value.
#include "models/LensSource.h"
#include "models/StoredLens.h"
#include "streaming/LensEvent.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace parlane {

class LensAccumulator {
public:
    struct Step {
        enum class State { Running, Done, Failed };
        QString id;
        QString label;
        State state = State::Running;
        bool operator==(const Step&) const = default;
    };

    LensAccumulator(QString lens, std::optional<QString> modelId);

    bool apply(const LensEvent& event);
    // The stream broke off: the run fails with `message`, unless it had already finished.
    void interrupt(const QString& message);

    // The result's content once it has some, else the streamed text.
    QString displayText() const;
    // The result's sources once it has some, else the streamed sources.
    QList<LensSource> displaySources() const;
    // The streamed sources, each once.
    const QList<LensSource>& sources() const { return m_sources; }
    // Replaces the streamed sources (kept as given) and indexes them, so later announcements are
    // checked against what was set.
    void setSources(QList<LensSource> sources);
    bool isRunning() const { return !isFinished; }
    bool failed() const { return error.has_value(); }

    std::optional<QString> runId;
    QString lens;
    std::optional<QString> modelId;
    QList<Step> steps;
    QString text;
    std::optional<StoredLens> result;
    std::optional<QString> error;
    std::optional<QString> errorCode;
    bool started = false;
    bool isFinished = false;

    bool operator==(const LensAccumulator&) const = default;

private:
    bool applyStep(const LensEvent::Step& step);
    bool applySources(const QList<LensSource>& announced);
    void settleRunningSteps(Step::State state);

    // The sources live behind a setter so that their index is true whatever is assigned: each
    // announced source then costs one lookup.
    QList<LensSource> m_sources;
    QSet<QString> m_sourceKeys;
};

} // namespace parlane

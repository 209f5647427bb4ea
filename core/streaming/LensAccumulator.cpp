/*
 * Folds the events of one lens run into the state its panel shows. apply() dispatches on the event
 * type and hands steps and sources to helpers that merge them with what is already there. Done,
 * Error, End and interrupt() all finish the run and settle the steps still running, so none is
 * left spinning. Events must come in stream order, since text is appended and each new step closes
 * the one before.
 */
#include "streaming/LensAccumulator.h"

#include <QSet>

namespace parlane {

namespace {

const QString noResultMessage = QStringLiteral("Le flux s'est terminé sans résultat.");

} // namespace

LensAccumulator::LensAccumulator(QString lens, std::optional<QString> modelId)
    : lens(std::move(lens))
    , modelId(std::move(modelId)) {}

bool LensAccumulator::apply(const LensEvent& event) {
    if (const auto* run = event.as<LensEvent::Run>()) {
        if (!run->runId.isEmpty()) {
            runId = run->runId;
        }
        // The id is stored, but the answer is false: it does not count as a visible change.
        return false;
    }
    if (const auto* start = event.as<LensEvent::Start>()) {
        if (start->lens && !start->lens->isEmpty()) {
            lens = *start->lens;
        }
        if (start->model) {
            modelId = start->model;
        }
        started = true;
        return true;
    }
    if (const auto* step = event.as<LensEvent::Step>()) {
        return applyStep(*step);
    }
    if (const auto* announced = event.as<LensEvent::Sources>()) {
        return applySources(announced->sources);
    }
    if (const auto* delta = event.as<LensEvent::Text>()) {
        text.append(delta->delta);
        return !delta->delta.isEmpty();
    }
    if (const auto* done = event.as<LensEvent::Done>()) {
        result = done->result;
        if (done->result.modelId) {
            modelId = done->result.modelId;
        }
        if (done->result.error && !done->result.error->isEmpty()) {
            error = done->result.error;
        }
        // Looks at the accumulated error, not only the one in this result, so an error set earlier
        // also marks the running steps as failed.
        settleRunningSteps(error ? Step::State::Failed : Step::State::Done);
        isFinished = true;
        return true;
    }
    if (const auto* failure = event.as<LensEvent::Error>()) {
        error = failure->message;
        errorCode = failure->code;
        settleRunningSteps(Step::State::Failed);
        isFinished = true;
        return true;
    }
    if (event.is<LensEvent::End>()) {
        // The usual End after Done or Error changes nothing. One that arrives first means that no
        // result came, and the run fails with the fixed message unless an error is already set.
        if (isFinished) {
            return false;
        }
        if (!result && !error) {
            error = noResultMessage;
        }
        settleRunningSteps(Step::State::Failed);
        isFinished = true;
        return true;
    }
    return false;
}

void LensAccumulator::interrupt(const QString& message) {
    if (isFinished) {
        return;
    }
    error = message;
    settleRunningSteps(Step::State::Failed);
    isFinished = true;
}

QString LensAccumulator::displayText() const {
    return result && !result->content.isEmpty() ? result->content : text;
}

QList<LensSource> LensAccumulator::displaySources() const {
    return result && !result->sources.isEmpty() ? result->sources : m_sources;
}

// Duplicates in the given list stay in it; only the key set merges them.
void LensAccumulator::setSources(QList<LensSource> sources) {
    m_sources = std::move(sources);
    m_sourceKeys.clear();
    for (const LensSource& source : std::as_const(m_sources)) {
        m_sourceKeys.insert(source.identity());
    }
}

bool LensAccumulator::applyStep(const LensEvent::Step& step) {
    if (step.label.isEmpty()) {
        return false;
    }
    // Only the last step is compared. A repeated id renames it in place and keeps its state, while
    // ids A, B, A give three entries.
    if (!steps.isEmpty() && steps.last().id == step.id) {
        steps.last().label = step.label;
        return true;
    }
    // Closing earlier steps before appending leaves the new one as the only running step.
    settleRunningSteps(Step::State::Done);
    steps.append(Step{step.id, step.label, Step::State::Running});
    return true;
}

// The key is inserted as each source is taken, so repeats within one announcement are dropped as
// well. The first occurrence wins and order is kept.
bool LensAccumulator::applySources(const QList<LensSource>& announced) {
    bool added = false;
    for (const LensSource& source : announced) {
        const QString key = source.identity();
        if (!m_sourceKeys.contains(key)) {
            m_sourceKeys.insert(key);
            m_sources.append(source);
            added = true;
        }
    }
    return added;
}

// Steps already done or failed keep their state, so a late failure does not rewrite finished ones.
void LensAccumulator::settleRunningSteps(Step::State state) {
    for (Step& step : steps) {
        if (step.state == Step::State::Running) {
            step.state = state;
        }
    }
}

} // namespace parlane

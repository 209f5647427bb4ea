// ArenaViewModel: running a comparison: start, the live columns, stop, and the end of the run.
#include "arena/ArenaViewModel.h"

#include "api/ArenaEndpoints.h"
#include "api/ArenaErrorText.h"
#include "api/ConversationEndpoints.h"
#include "catalog/CatalogStore.h"
#include "streaming/RunFollower.h"

namespace parlane {

void ArenaViewModel::start() {
    if (!canStart()) {
        return;
    }
    const QStringList modelIds = m_selected;
    const QString prompt = m_prompt;
    const std::optional<Effort> effort = m_effort;
    const CatalogStore& catalog = m_services.catalog;
    m_accumulator = ArenaAccumulator(modelIds, [&catalog](const QString& id) -> std::optional<QString> {
        const AIModel* model = catalog.findModel(id);
        return model != nullptr ? std::optional<QString>(model->provider) : std::nullopt;
    });
    m_marked.clear();
    publishColumns(m_accumulator.columns); // one empty column per model, at once
    setRunning(true);
    setStopping(false);
    setReconnecting(false);
    setConnectionLost(false);
    setErrorText(std::nullopt);
    setComparisonId(std::nullopt);
    setPreferred(std::nullopt);
    setJudge(std::nullopt);
    setFromHistory(false);

    auto* follower = new RunFollower(m_services.api, m_services.clock, this);
    m_follower = follower;
    connect(follower, &RunFollower::runIdentified, this,
            [this, follower](const QString& runId) { runIdentified(follower, runId); });
    scheduleFlush();
    APIClient& api = m_services.api;
    follower->follow(
        reattachAttempts, *this,
        [&api, prompt, modelIds, effort](QObject* context) {
            return ArenaEndpoints::startComparison(api, prompt, modelIds, effort, std::nullopt, context);
        },
        [this, follower](const QString& name, const JSONValue& data) {
            if (m_follower == follower) { // a stopped run's late frames are not shown
                apply(ArenaEvent::parse(name, data));
            }
        },
        [this, follower](Result<FollowOutcome, APIError> result) { runEnded(follower, result); });
}

void ArenaViewModel::apply(const ArenaEvent& event) {
    if (!m_accumulator.apply(event)) {
        return;
    }
    const auto* text = event.as<ArenaEvent::Text>();
    const auto* reasoning = event.as<ArenaEvent::Reasoning>();
    if (text != nullptr || reasoning != nullptr) {
        // Only marked here: the flush publishes it with the deltas of the next 33 ms.
        const qsizetype position =
            m_accumulator.columnIndex(text != nullptr ? text->model : reasoning->model);
        if (!m_marked.contains(position)) {
            m_marked.append(position);
        }
        return;
    }
    m_marked.clear();
    publishColumns(m_accumulator.columns);
    if (m_accumulator.comparisonId) {
        setComparisonId(m_accumulator.comparisonId);
    }
    if (const auto* failure = event.as<ArenaEvent::Failure>()) {
        setErrorText(failure->message);
    }
}

void ArenaViewModel::flush() {
    if (m_marked.isEmpty()) {
        return;
    }
    const QList<qsizetype> marked = std::exchange(m_marked, {});
    publishColumns(m_accumulator.columns, &marked);
}

void ArenaViewModel::scheduleFlush() {
    m_flushing = true;
    m_flushTimer = m_services.clock.schedule(flushInterval, [this] {
        m_retiredFlush = std::move(m_flushTimer);
        flush();
        if (m_flushing) {
            scheduleFlush();
        }
    });
}

void ArenaViewModel::stopFlush() {
    m_flushing = false;
    m_flushTimer.cancel();
}

void ArenaViewModel::stop() {
    if (!m_running || m_stopping) {
        return;
    }
    setStopping(true);
    RunFollower* follower = m_follower.data();
    if (follower == nullptr || !follower->isFollowing()) {
        return; // the run is already ending (loading its stored comparison)
    }
    if (const std::optional<QString> runId = follower->runId()) {
        sendCancel(*runId);
        // The server's "end" may still come within the grace period; then the run ends as finished.
        m_stopTimer = m_services.clock.schedule(stopGrace, [this] {
            m_retiredStop = std::move(m_stopTimer);
            cancelRun();
        });
        return;
    }
    // No id yet: the server cannot be told now. The run ends on screen at once; its stream stays
    // open, unapplied, until the "run" frame names the run for the cancel request, 10 s at most.
    m_follower = nullptr;
    Unnamed unnamed;
    unnamed.follower = follower;
    unnamed.deadline =
        m_services.clock.schedule(unnamedRunGrace, [this, follower] { letUnnamedRunGo(follower); });
    m_unnamed.push_back(std::move(unnamed));
    stopFlush();
    setReconnecting(false);
    finishRun(true);
}

void ArenaViewModel::cancelRun() {
    if (RunFollower* follower = m_follower.data(); follower != nullptr && follower->isFollowing()) {
        follower->cancel(); // ends the run through runEnded
    }
}

void ArenaViewModel::sendCancel(const QString& runId) {
    // Nothing is done with the answer: the stream tells how the run ends.
    ConversationEndpoints::cancelTurn(m_services.api, runId, std::nullopt, this,
                                      [](Result<void, APIError>) {});
}

void ArenaViewModel::runIdentified(RunFollower* follower, const QString& runId) {
    if (follower == m_follower) {
        return; // a running run: stop() reads the id when it needs it
    }
    sendCancel(runId); // a run stopped before it had an id
    follower->cancel();
}

void ArenaViewModel::letUnnamedRunGo(RunFollower* follower) {
    QPointer<RunFollower> alive;
    for (Unnamed& unnamed : m_unnamed) {
        if (unnamed.follower == follower) {
            m_retiredDeadline = std::move(unnamed.deadline);
            alive = unnamed.follower;
        }
    }
    if (alive && alive->isFollowing()) {
        alive->cancel(); // the run never named itself: nothing can be cancelled on the server
    }
}

void ArenaViewModel::runEnded(RunFollower* follower, const Result<FollowOutcome, APIError>& result) {
    follower->deleteLater();
    if (follower != m_follower) {
        // A run stopped before it had an id: it was already ended on screen.
        std::erase_if(m_unnamed, [follower](const Unnamed& unnamed) { return unnamed.follower == follower; });
        return;
    }
    stopFlush();
    setReconnecting(false);
    if (result.ok()) {
        switch (*result) {
        case FollowOutcome::gone:
            if (m_comparisonId) {
                // The server finished without us: show what it stored, if it already has.
                openComparison(*m_comparisonId, true, this, [this](bool shown) { finishRun(!shown); });
                return;
            }
            setConnectionLost(true);
            break;
        case FollowOutcome::dropped:
            setConnectionLost(true);
            break;
        case FollowOutcome::finished:
        case FollowOutcome::cancelled:
            break;
        }
    } else if (result.error().kind != APIError::Kind::Cancelled) {
        setErrorText(arenaErrorText(result.error()));
        m_accumulator = ArenaAccumulator(); // the failed run's columns go
    }
    finishRun(true);
}

void ArenaViewModel::finishRun(bool publishFinal) {
    m_stopTimer.cancel();
    m_marked.clear();
    if (publishFinal) {
        m_accumulator.finishAll();
        publishColumns(m_accumulator.columns);
    }
    setRunning(false);
    setStopping(false);
    m_follower = nullptr;
    loadHistory();
}

} // namespace parlane

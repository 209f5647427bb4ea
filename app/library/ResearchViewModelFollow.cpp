// ResearchViewModel: following a run's event stream: start, follow, resume, the events, the report's
// publication and the end of the stream.
#include "library/ResearchViewModel.h"

#include "api/ArenaErrorText.h"
#include "api/ResearchEndpoints.h"
#include "streaming/RunFollower.h"

namespace parlane {

namespace {

bool isGone(const APIError& error) {
    return error.kind == APIError::Kind::Server && (error.httpStatus == 404 || error.httpStatus == 410);
}

} // namespace

void ResearchViewModel::start() {
    if (!canStart()) {
        return;
    }
    const QString question = m_question.trimmed();
    const QString modelId = m_modelId;
    const ResearchDepth depth = m_depth;
    ++m_detailLoads; // a run opening meanwhile is no longer wanted
    setSelectedId(std::nullopt);
    setDetail(std::nullopt);
    setDetailLoading(false);
    APIClient& api = m_services.api;
    attach(ResearchLive::forNewRun(question, modelId), std::nullopt,
           [&api, question, modelId, depth](QObject* context) {
               return ResearchEndpoints::start(api, question, modelId, depth, context);
           });
}

void ResearchViewModel::follow(const QString& runId, const ResearchRun& run) {
    if (m_running) {
        return;
    }
    APIClient& api = m_services.api;
    attach(ResearchLive::forStoredRun(run, false), runId,
           [&api, runId](QObject* context) { return ResearchEndpoints::attach(api, runId, -1, context); });
}

void ResearchViewModel::resume(const ResearchRun& run) {
    if (m_running) {
        return;
    }
    APIClient& api = m_services.api;
    attach(ResearchLive::forStoredRun(run, true), std::nullopt,
           [&api, id = run.id](QObject* context) { return ResearchEndpoints::resume(api, id, context); });
}

void ResearchViewModel::attach(const ResearchLive& initial, const std::optional<QString>& runId,
                               Opener open) {
    m_reportBuffer.clear();
    m_reportDirty = false;
    setLive(initial);
    setRunning(true);
    setStopping(false);
    setReconnecting(false);
    setConnectionLost(false);
    setErrorText(std::nullopt);
    m_attachedRunId = runId;
    auto* follower = new RunFollower(m_services.api, m_services.clock, this);
    m_follower = follower;
    follower->follow(
        reattachAttempts, *this, std::move(open),
        [this, follower](const QString& name, const JSONValue& data) {
            if (m_follower == follower) {
                handleEvent(name, data);
            }
        },
        [this, follower](Result<FollowOutcome, APIError> result) { streamEnded(follower, result); });
}

void ResearchViewModel::stopFollowing() {
    if (RunFollower* follower = m_follower.data(); follower != nullptr && follower->isFollowing()) {
        follower->cancel(); // ends the stream through streamEnded, as cancelled
    }
}

void ResearchViewModel::handleEvent(const QString& name, const JSONValue& data) {
    if (!m_live) {
        return;
    }
    const ResearchLive::Effect effect = m_live->apply(name, data, &m_reportBuffer);
    if (effect.reportGrew) {
        m_reportDirty = true;
        if (!m_running) {
            publishReport();
        } else if (!m_publishTimer.isScheduled()) {
            // The deltas of the next 33 ms are published together.
            m_publishTimer = m_services.clock.schedule(publishInterval, [this] {
                m_retiredPublish = std::move(m_publishTimer);
                publishReport();
            });
        }
    }
    if (effect.announce) {
        announceLive(LiveChange::state);
    }
    if (name == u"start" && m_live->id) {
        setSelectedId(m_live->id); // the list highlights the run as soon as it has an id
    }
}

void ResearchViewModel::announceLive(LiveChange change) {
    emit liveChanged(change);
}

void ResearchViewModel::publishReport() {
    if (!m_reportDirty) {
        return;
    }
    m_reportDirty = false;
    if (m_live) {
        m_live->report.append(m_reportBuffer);
        m_reportBuffer.resize(0);
        announceLive(LiveChange::report);
    }
}

void ResearchViewModel::streamEnded(RunFollower* follower, const Result<FollowOutcome, APIError>& result) {
    follower->deleteLater();
    if (follower != m_follower) {
        return;
    }
    m_publishTimer.cancel();
    publishReport(); // whatever arrived since the last publication
    const std::optional<QString> runId = m_live ? m_live->id : std::nullopt;
    setRunning(false);
    setStopping(false);
    setReconnecting(false);
    m_follower = nullptr;
    m_attachedRunId.reset();
    FollowOutcome outcome = FollowOutcome::cancelled;
    if (result.ok()) {
        outcome = *result;
    } else if (isGone(result.error())) {
        outcome = FollowOutcome::gone;
    } else if (result.error().kind != APIError::Kind::Cancelled) {
        // A refused start, JSON instead of a stream, a locked session: shown, and the live view goes.
        setErrorText(arenaErrorText(result.error()));
    }
    afterStream(outcome, runId);
}

void ResearchViewModel::afterStream(FollowOutcome outcome, const std::optional<QString>& runId) {
    const auto thenRuns = [this] { loadRuns(); };
    switch (outcome) {
    case FollowOutcome::finished:
    case FollowOutcome::gone:
        if (runId) {
            loadDetail(*runId, false, this, thenRuns); // the stored run replaces the live view
            return;
        }
        if (m_errorText || !m_live || !m_live->error) {
            setLive(std::nullopt); // only a run that failed before naming itself stays, with its error
        }
        break;
    case FollowOutcome::dropped:
        setConnectionLost(true); // what was received stays shown
        break;
    case FollowOutcome::cancelled:
        if (m_errorText) {
            setLive(std::nullopt);
            if (m_selectedId) {
                loadDetail(*m_selectedId, false, this, thenRuns);
                return;
            }
        }
        break;
    }
    thenRuns();
}

} // namespace parlane

// ResearchViewModel: the form, the stored runs and the opened run.
#include "library/ResearchViewModel.h"

#include "api/ArenaErrorText.h"
#include "api/ContextCallback.h"
#include "api/ResearchEndpoints.h"
#include "chat/SaveData.h"
#include "design/ToastCenter.h"
#include "models/CharacterCut.h"
#include "services/AppEnvironment.h"
#include "streaming/RunFollower.h"

namespace parlane {

ResearchViewModel::Services ResearchViewModel::Services::of(AppEnvironment& environment) {
    return Services{environment.api(), environment.toasts(), environment.clock()};
}

ResearchViewModel::ResearchViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services) {
    // The callback keeps a pointer to the toast centre, which must therefore outlive this object.
    m_saveOffer = [toasts = &services.toasts](const DownloadedFile& file, const QString& name,
                                              const QString& mime) {
        saveDownload(file, name, mime, toastReport(*toasts));
    };
}

ResearchViewModel::~ResearchViewModel() {
    // The follow ends silently with its follower; the run goes on on the server.
    delete m_follower.data();
}

// ---- the form ----

void ResearchViewModel::setQuestion(const QString& question) {
    assign(m_question, question, &ResearchViewModel::questionChanged);
}

void ResearchViewModel::setModelId(const QString& modelId) {
    assign(m_modelId, modelId, &ResearchViewModel::modelIdChanged);
}

void ResearchViewModel::setDepth(ResearchDepth depth) {
    assign(m_depth, depth, &ResearchViewModel::depthChanged);
}

bool ResearchViewModel::canStart() const {
    // One run at a time: a new one cannot start while another is running, nor without a model.
    if (m_running || m_modelId.isEmpty()) {
        return false;
    }
    // Lengths are counted on the trimmed text, so surrounding blanks do not help reach the
    // minimum. Both bounds are inclusive: asking for one character more than the maximum means
    // that with a limit of 2000, 2000 characters pass and 2001 do not.
    const QString trimmed = m_question.trimmed();
    return hasAtLeastCharacters(trimmed, minimumQuestion) &&
           !hasAtLeastCharacters(trimmed, maximumQuestion + 1);
}

// ---- the stored runs ----

void ResearchViewModel::loadRuns(QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    // Each load takes the next number. If loads 4 and 5 overlap, the answer to 4 finds the counter
    // at 5 and changes nothing but still calls its own reply, so every caller hears back whichever
    // answer comes first.
    const quint64 ticket = ++m_runsLoads;
    setRunsLoading(true);
    setRunsError(std::nullopt);
    ResearchEndpoints::runs(m_services.api, this,
                            [this, ticket, reply](Result<QList<ResearchRun>, APIError> answer) {
                                if (ticket != m_runsLoads) {
                                    reply(); // the newest load decides
                                    return;
                                }
                                if (answer) {
                                    // The runs are stored before the loaded flag is set, so
                                    // whoever reacts to the flag finds the new list.
                                    setRuns(std::move(answer).value());
                                    setRunsLoaded(true);
                                } else if (answer.error().kind != APIError::Kind::Cancelled) {
                                    // Reached for real failures only. A cancelled load reports no
                                    // error, and the list loaded earlier is kept in both cases.
                                    setRunsError(arenaErrorText(answer.error()));
                                }
                                // Only the newest load gets here, so an older answer cannot end
                                // the loading state while a newer request is pending.
                                setRunsLoading(false);
                                reply();
                            });
}

// ---- the opened run ----

void ResearchViewModel::loadDetail(const QString& id, bool autoFollow, QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    // A running run keeps the screen, so nothing is opened and the selection stays. The reply is
    // queued, which means the caller hears back after this method has returned and not in the
    // middle of it.
    if (m_running) {
        QMetaObject::invokeMethod(
            this, [reply] { reply(); }, Qt::QueuedConnection);
        return;
    }
    // Taken before the selection changes, so answers to earlier openings are already outdated when
    // listeners react to the new id.
    const quint64 ticket = ++m_detailLoads;
    setSelectedId(id);
    // Values left from a followed run, its lost connection and the last error belong to the
    // previous opening and are cleared before the request.
    setLive(std::nullopt);
    setConnectionLost(false);
    setDetailError(std::nullopt);
    if (!m_detail || m_detail->id != id) {
        setDetail(std::nullopt); // the run already shown stays while its fresh copy loads
    }
    setDetailLoading(true);
    ResearchEndpoints::run(m_services.api, id, this,
                           [this, ticket, id, autoFollow, reply](Result<ResearchRun, APIError> answer) {
                               // The ticket catches a second opening of the same run and a cleared
                               // selection; the id catches a selection changed in some other way.
                               // The loading flag is left alone here, as it belongs to whatever
                               // came later.
                               if (ticket != m_detailLoads || m_selectedId != id) {
                                   reply(); // another run was opened meanwhile
                                   return;
                               }
                               setDetailLoading(false);
                               if (!answer) {
                                   if (answer.error().kind != APIError::Kind::Cancelled) {
                                       // The detail is not touched on failure, so a run that was
                                       // already on display stays there beside the error.
                                       setDetailError(arenaErrorText(answer.error()));
                                   }
                                   reply();
                                   return;
                               }
                               setDetail(std::move(answer).value());
                               // `m_running` is checked again because a run may have started while
                               // the answer was on its way. The run is read from `m_detail`, since
                               // the answer's value has been moved out.
                               if (autoFollow && m_detail->live && !m_running) {
                                   follow(*m_detail->live, *m_detail);
                               }
                               reply();
                           });
}

void ResearchViewModel::clearSelection() {
    // The run being followed cannot be deselected; the call then does nothing.
    if (m_running) {
        return;
    }
    ++m_detailLoads; // an opening under way no longer shows anything
    setSelectedId(std::nullopt);
    setDetail(std::nullopt);
    // Cleared here because the outdated answer returns early and would leave the flag set.
    setDetailLoading(false);
    setLive(std::nullopt);
    setDetailError(std::nullopt);
    setConnectionLost(false);
}

void ResearchViewModel::dismissError() {
    setErrorText(std::nullopt);
}

// ---- observed fields ----

void ResearchViewModel::setRuns(QList<ResearchRun> runs) {
    // Announced on each call without comparing, so a reload that brings the same runs still
    // notifies the listeners.
    m_runs = std::move(runs);
    emit runsChanged();
}

void ResearchViewModel::setRunsLoading(bool value) {
    assign(m_runsLoading, value, &ResearchViewModel::runsLoadingChanged);
}

void ResearchViewModel::setRunsLoaded(bool value) {
    assign(m_runsLoaded, value, &ResearchViewModel::runsLoadedChanged);
}

void ResearchViewModel::setRunsError(const std::optional<QString>& value) {
    assign(m_runsError, value, &ResearchViewModel::runsErrorChanged);
}

void ResearchViewModel::setSelectedId(const std::optional<QString>& value) {
    assign(m_selectedId, value, &ResearchViewModel::selectedIdChanged);
}

void ResearchViewModel::setDetail(std::optional<ResearchRun> value) {
    m_detail = std::move(value);
    emit detailChanged();
}

void ResearchViewModel::setDetailLoading(bool value) {
    assign(m_detailLoading, value, &ResearchViewModel::detailLoadingChanged);
}

void ResearchViewModel::setDetailError(const std::optional<QString>& value) {
    assign(m_detailError, value, &ResearchViewModel::detailErrorChanged);
}

void ResearchViewModel::setLive(std::optional<ResearchLive> value) {
    // Replaces the live values as a whole, removal included, and `LiveChange::replaced` tells
    // listeners so.
    m_live = std::move(value);
    emit liveChanged(LiveChange::replaced);
}

void ResearchViewModel::setRunning(bool value) {
    assign(m_running, value, &ResearchViewModel::runningChanged);
}

void ResearchViewModel::setStopping(bool value) {
    assign(m_stopping, value, &ResearchViewModel::stoppingChanged);
}

void ResearchViewModel::setReconnecting(bool reconnecting) {
    assign(m_reconnecting, reconnecting, &ResearchViewModel::reconnectingChanged);
}

void ResearchViewModel::setConnectionLost(bool value) {
    assign(m_connectionLost, value, &ResearchViewModel::connectionLostChanged);
}

void ResearchViewModel::setErrorText(const std::optional<QString>& value) {
    assign(m_errorText, value, &ResearchViewModel::errorTextChanged);
}

void ResearchViewModel::setExporting(bool value) {
    assign(m_exporting, value, &ResearchViewModel::exportingChanged);
}

} // namespace parlane

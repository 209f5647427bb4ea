// ResearchViewModel: cancelling runs, the reload after a lost connection, exports and deletions.
#include "library/ResearchViewModel.h"

#include "api/ContextCallback.h"
#include "api/ConversationEndpoints.h"
#include "api/ResearchEndpoints.h"
#include "design/ToastCenter.h"
#include "streaming/RunFollower.h"

#include <QMimeDatabase>

namespace parlane {

// Only sends the request and leaves the follower attached. `stopping` stays up until the request
// fails or streamEnded lowers it, so pressing again in between does nothing.
void ResearchViewModel::cancel() {
    if (!m_running || m_stopping) {
        return;
    }
    std::optional<QString> runId = m_follower ? m_follower->runId() : std::nullopt;
    if (!runId) {
        runId = m_attachedRunId; // a stored run followed before its stream named the run
    }
    // start() and resume() attach without a run id, so until their stream names the run there is
    // nothing to address the cancellation to, and the user is asked to retry.
    if (!runId) {
        setErrorText(QStringLiteral(
            "La recherche n'a pas encore d'identifiant d'exécution ; réessaie dans un instant."));
        return;
    }
    setStopping(true);
    // On success the stream ends by itself, and its end puts `stopping` down.
    ConversationEndpoints::cancelTurn(m_services.api, *runId, std::nullopt, this,
                                      [this](Result<void, APIError> sent) {
                                          if (!sent) {
                                              // The stream is still being followed after a refused
                                              // request; lowering the flag lets the user try
                                              // again.
                                              setStopping(false);
                                              m_services.toasts.showError(Error{sent.error().message});
                                          }
                                      });
}

// `reply` is copied from stage to stage, so the completion runs at the end of whichever path is
// taken: at once on failure, otherwise after the pause, the detail load if a run is selected, and
// the list load.
void ResearchViewModel::cancelRun(const QString& runId, QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    ConversationEndpoints::cancelTurn(
        m_services.api, runId, std::nullopt, this, [this, reply](Result<void, APIError> sent) {
            if (!sent) {
                m_services.toasts.showError(Error{sent.error().message});
                reply();
                return;
            }
            m_services.toasts.show(QStringLiteral("Annulation demandée"));
            // The server needs a moment to store the run's end before it is opened again.
            const quint64 key = ++m_pauseCount;
            // Each pause has its own key, so a second cancellation within the second (key 2 beside
            // key 1) doesn't replace the first one's timer and lose its completion.
            m_pauses[key] = m_services.clock.schedule(cancelRunPause, [this, key, reply] {
                // This lambda still uses its captures after the erase, so the call that owns it is
                // moved out of the map first.
                m_retiredPause = std::move(m_pauses[key]);
                m_pauses.erase(key);
                const auto thenRuns = [this, reply] { loadRuns(this, [reply] { reply(); }); };
                // The selection is read after the pause, so what opens is the run selected by
                // then, which may differ from the cancelled one.
                if (m_selectedId) {
                    loadDetail(*m_selectedId, false, this, thenRuns);
                } else {
                    thenRuns();
                }
            });
        });
}

void ResearchViewModel::reloadAfterConnectionLoss(QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    const auto thenRuns = [this, reply] { loadRuns(this, [reply] { reply(); }); };
    // The live run's id wins over the selection, and is copied because the loads below may replace
    // the live run.
    const std::optional<QString> id = m_live && m_live->id ? m_live->id : m_selectedId;
    setConnectionLost(false);
    if (!id) {
        setLive(std::nullopt);
        thenRuns();
        return;
    }
    loadDetail(*id, true, this, thenRuns); // a run that still streams is followed again from its start
}

void ResearchViewModel::exportRun(const ResearchRun& run, const QString& format) {
    if (m_exporting) {
        return;
    }
    // Raised before the request and lowered only after the save offer returns or the error is
    // shown, so another export asked for meanwhile is ignored.
    setExporting(true);
    ResearchEndpoints::exportRun(
        m_services.api, run.id, format, this, [this, format](Result<DownloadedFile, APIError> downloaded) {
            if (downloaded) {
                m_saveOffer(*downloaded, exportFileName(*downloaded, format), exportMimeType(format));
            } else {
                m_services.toasts.showError(Error{downloaded.error().message});
            }
            setExporting(false);
        });
}

void ResearchViewModel::deleteRun(const ResearchRun& run, QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    // The id is captured by value: `run` is a reference that may not outlive the request.
    ResearchEndpoints::deleteRun(
        m_services.api, run.id, this, [this, id = run.id, reply](Result<void, APIError> sent) {
            if (sent) {
                if (m_selectedId == id) {
                    clearSelection();
                }
                // The row goes at once, without waiting for the reload below, which also runs
                // after a failed deletion; the completion waits for that reload either way.
                QList<ResearchRun> kept = m_runs;
                kept.removeIf([&id](const ResearchRun& stored) { return stored.id == id; });
                setRuns(std::move(kept));
                m_services.toasts.show(QStringLiteral("Recherche supprimée"));
            } else {
                m_services.toasts.showError(Error{sent.error().message});
            }
            loadRuns(this, [reply] { reply(); });
        });
}

QString ResearchViewModel::exportMimeType(const QString& format) {
    if (format == u"json") {
        return QStringLiteral("application/json");
    }
    // MatchExtension looks only at the name, so no such file has to exist. A default type means
    // the system's database doesn't know the extension, hence the fallbacks. Any format other than
    // "json" and "docx" is treated as Markdown.
    const QMimeDatabase types;
    if (format == u"docx") {
        const QMimeType word =
            types.mimeTypeForFile(QStringLiteral("Recherche.docx"), QMimeDatabase::MatchExtension);
        return word.isDefault() ? QStringLiteral("application/octet-stream") : word.name();
    }
    const QMimeType markdown =
        types.mimeTypeForFile(QStringLiteral("Recherche.md"), QMimeDatabase::MatchExtension);
    return markdown.isDefault() ? QStringLiteral("text/plain") : markdown.name();
}

QString ResearchViewModel::exportFileName(const DownloadedFile& file, const QString& format) {
    // An absent and an empty server name are handled alike: with format "docx" both give
    // "Recherche.docx".
    if (file.filename && !file.filename->isEmpty()) {
        return *file.filename;
    }
    return QStringLiteral("Recherche.") + format;
}

} // namespace parlane

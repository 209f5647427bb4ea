// ArenaViewModel: stored comparisons, the history, and clearing what is shown.
#include "arena/ArenaViewModel.h"

#include "api/ArenaEndpoints.h"
#include "api/ArenaErrorText.h"
#include "api/ContextCallback.h"

#include <QMetaObject>

namespace parlane {

// The outcome reaches `done` as a flag: true once the comparison has been handed to show(), false
// when the opening is refused, overtaken, failed or finds nothing. When it fails, the columns on
// screen stay as they were and the error text changes.
void ArenaViewModel::openComparison(const QString& comparisonId, bool fromRun, QObject* context,
                                    std::function<void(bool shown)> done) {
    const ContextCallback<bool> reply(context, std::move(done));
    // Columns of a run in progress must not be replaced by a stored comparison; reloadResult()
    // passes `fromRun` to get through. The refusal is queued so that `done` does not run before
    // this call has returned to its caller.
    if (m_running && !fromRun) {
        QMetaObject::invokeMethod(
            this, [reply] { reply(false); }, Qt::QueuedConnection);
        return;
    }
    // Opening A takes ticket 1 and opening B ticket 2. If A's answer comes last, 1 no longer
    // equals 2 and it is dropped, so B stays on screen.
    const quint64 ticket = ++m_comparisonLoads;
    setLoadingComparison(true);
    ArenaEndpoints::comparison(
        m_services.api, comparisonId, this,
        [this, ticket, fromRun, reply](Result<std::optional<ArenaComparison>, APIError> answer) {
            // The loading flag is left alone here: it belongs to the newer opening, which lowers
            // it on its own answer.
            if (ticket != m_comparisonLoads) {
                reply(false); // a newer opening decides what is shown
                return;
            }
            bool shown = false;
            if (!answer) {
                setErrorText(arenaErrorText(answer.error()));
            } else if (!answer->has_value()) {
                // The request succeeded but holds no comparison. After a run this is worded as a
                // delay worth retrying, otherwise as a missing record.
                setErrorText(
                    fromRun ? QStringLiteral("La comparaison n'est pas encore enregistrée sur le serveur. "
                                             "Réessaie dans un instant.")
                            : QStringLiteral("Comparaison introuvable."));
            } else {
                show(**answer, fromRun, selectableIds());
                shown = true;
            }
            setLoadingComparison(false);
            reply(shown);
        });
}

void ArenaViewModel::show(const ArenaComparison& comparison, bool fromRun,
                          const std::optional<QSet<QString>>& selectable) {
    m_marked.clear();
    publishColumns(comparison.columns);
    setComparisonId(comparison.id);
    setPreferred(comparison.preferredModel);
    setJudge(comparison.judge);
    setConnectionLost(false);
    setErrorText(std::nullopt);
    // After a run, the prompt, the selection and the history flag keep their present values.
    if (fromRun) {
        return;
    }
    setFromHistory(true);
    setPrompt(comparison.prompt);
    QStringList offered;
    // Keeps the comparison's order and stops at `maxModels`. Stored A, B, C with A and C
    // selectable gives A, C; without a `selectable` set nothing is filtered, while an empty set
    // drops every id.
    for (const QString& id : comparison.modelIds) {
        if ((!selectable || selectable->contains(id)) && offered.size() < maxModels) {
            offered.append(id);
        }
    }
    setSelectedIds(offered);
}

void ArenaViewModel::loadHistory(QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    const quint64 ticket = ++m_historyLoads;
    setHistoryLoading(true);
    setHistoryError(std::nullopt);
    ArenaEndpoints::comparisons(m_services.api, this,
                                [this, ticket, reply](Result<QList<ArenaHistoryItem>, APIError> answer) {
                                    // An overtaken load still calls `finished`, but changes
                                    // neither rows, error nor loading flag.
                                    if (ticket != m_historyLoads) {
                                        reply(); // the newest load decides
                                        return;
                                    }
                                    if (answer) {
                                        setHistory(*answer);
                                        setHistoryLoaded(true);
                                    } else if (answer.error().kind != APIError::Kind::Cancelled) {
                                        // A cancelled load shows no error, and the rows from an
                                        // earlier load remain.
                                        setHistoryError(arenaErrorText(answer.error()));
                                    }
                                    setHistoryLoading(false);
                                    reply();
                                });
}

// Fetches the comparison first, then the history whether or not the comparison could be shown;
// `finished` is called after the history load.
void ArenaViewModel::reloadResult(QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    const auto thenHistory = [this, reply] { loadHistory(this, [reply] { reply(); }); };
    if (m_comparisonId) {
        openComparison(*m_comparisonId, true, this, [thenHistory](bool) { thenHistory(); });
        return;
    }
    setErrorText(QStringLiteral("La comparaison n'avait pas encore d'identifiant : ouvre l'historique pour "
                                "retrouver son résultat une fois terminée."));
    // Lowered by hand because show(), which does it for a comparison that loads, is not reached on
    // this path.
    setConnectionLost(false);
    thenHistory();
}

void ArenaViewModel::clear() {
    if (m_running) {
        return;
    }
    m_marked.clear();
    publishColumns({});
    setComparisonId(std::nullopt);
    setPreferred(std::nullopt);
    setJudge(std::nullopt);
    setFromHistory(false);
    setConnectionLost(false);
    setErrorText(std::nullopt);
}

} // namespace parlane

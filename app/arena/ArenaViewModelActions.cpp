// ArenaViewModel: acting on the comparison shown: preference, judge, adoption and export.
#include "arena/ArenaViewModel.h"

#include "api/ArenaEndpoints.h"
#include "api/ArenaErrorText.h"
#include "api/ContextCallback.h"
#include "api/ConversationEndpoints.h"
#include "api/EndpointCall.h"
#include "chat/ConversationStore.h"
#include "design/ToastCenter.h"

#include <QMetaObject>

namespace parlane {

// Sends the user's decisions about the comparison shown to the server and brings the answers back
// to the screen. Each operation needs a comparison id and wraps its completion in a
// ContextCallback; a refused preference, verdict or adoption still completes, through a queued
// call, so the caller is not called back before its own call returns. The first three copy the id
// when they send and compare it when the answer comes, because another comparison may be on
// display by then. The preference is shown before the server agrees and put back on refusal: with
// A preferred, choosing B shows B at once, then A again if the request fails.
void ArenaViewModel::prefer(const QString& modelId, QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    if (!m_comparisonId) {
        QMetaObject::invokeMethod(
            this, [reply] { reply(); }, Qt::QueuedConnection);
        return;
    }
    const QString comparisonId = *m_comparisonId;
    const std::optional<QString> previous = m_preferred;
    setPreferred(modelId);
    ArenaEndpoints::setPreferredModel(
        m_services.api, comparisonId, modelId, this,
        [this, comparisonId, modelId, previous, reply](Result<void, APIError> answer) {
            if (!answer) {
                // Taken back only on the comparison it was made on.
                if (m_comparisonId == comparisonId) {
                    setPreferred(previous);
                }
                m_services.toasts.show(answer.error().message, true);
                reply();
                return;
            }
            m_services.toasts.show(modelName(modelId) + QStringLiteral(" marqué comme réponse préférée"));
            // The completion waits for this reload, so the caller is told after the history
            // request has ended, not merely after the preference was accepted.
            loadHistory(this, [reply] { reply(); }); // the rows carry the preferred model
        });
}

void ArenaViewModel::requestVerdict(QObject* context, Finished finished) {
    const ContextCallback<> reply(context, std::move(finished));
    // An empty judge model is refused like a missing id; m_judging stays up from the request to
    // its answer and turns away a second one.
    if (!m_comparisonId || m_judgeModel.isEmpty() || m_judging) {
        QMetaObject::invokeMethod(
            this, [reply] { reply(); }, Qt::QueuedConnection);
        return;
    }
    setJudging(true);
    const QString comparisonId = *m_comparisonId;
    ArenaEndpoints::judgeComparison(
        m_services.api, comparisonId, m_judgeModel, this,
        [this, comparisonId, reply](Result<std::optional<ArenaJudge>, APIError> answer) {
            // A verdict (or its failure) about a comparison no longer shown would label other answers.
            if (m_comparisonId == comparisonId) {
                // Three outcomes: the request failed, it succeeded without a verdict, or it
                // brought one. The first two set the error text and leave an earlier verdict in
                // place.
                if (!answer) {
                    setErrorText(QStringLiteral("Évaluation impossible : ") + arenaErrorText(answer.error()));
                } else if (!answer->has_value()) {
                    setErrorText(QStringLiteral("Le juge n'a rien renvoyé."));
                } else {
                    setJudge(*answer);
                }
            }
            // Outside the id check on purpose: if the comparison changed meanwhile, a flag left up
            // would refuse later verdict requests.
            setJudging(false);
            reply();
        });
}

void ArenaViewModel::adopt(const QString& modelId, const std::optional<QString>& conversationId,
                           QObject* context, std::function<void(std::optional<QString>)> done) {
    const ContextCallback<std::optional<QString>> reply(context, std::move(done));
    // m_adopting holds the model id being adopted and doubles as the busy flag, so both ways of
    // ending below must empty it.
    if (!m_comparisonId || m_adopting) {
        QMetaObject::invokeMethod(
            this, [reply] { reply(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    setAdopting(modelId);
    const QString comparisonId = *m_comparisonId;
    // Shared by the creation and the adoption requests. It is captured by value in their
    // callbacks, which run after adopt() has returned.
    const auto fail = [this, reply](const APIError& error) {
        m_services.toasts.show(QStringLiteral("Adoption impossible : ") + arenaErrorText(error), true);
        setAdopting(std::nullopt);
        reply(std::nullopt);
    };
    // The step common to both paths: `target` is the conversation given by the caller, or the one
    // just created.
    const auto adoptInto = [this, comparisonId, modelId, reply, fail](const QString& target) {
        ArenaEndpoints::adoptComparison(
            m_services.api, target, comparisonId, modelId, this,
            [this, comparisonId, modelId, target, reply,
             fail](Result<std::optional<QString>, APIError> answer) {
                if (!answer) {
                    fail(answer.error());
                    return;
                }
                // The adopted answer becomes the preferred one here only (nothing more is sent).
                if (m_comparisonId == comparisonId) {
                    setPreferred(modelId);
                }
                m_services.toasts.show(QStringLiteral("Réponse de ") + modelName(modelId) +
                                       QStringLiteral(" adoptée dans la conversation"));
                // The adoption counts as under way until the refresh reports back, so another one
                // is refused until then. The flag goes down before the reply, which lets a
                // completion start the next adoption.
                m_services.conversations.refreshQuietly(this, [this, target, reply] {
                    setAdopting(std::nullopt);
                    reply(target);
                });
            });
    };
    if (conversationId) {
        adoptInto(*conversationId);
        return;
    }
    // Two requests in sequence: the adoption needs the id that the creation returns. The title
    // comes from the prompt field as it stands now, so "  Compare tides " gives "Compare tides".
    ConversationEndpoints::createConversation(m_services.api, adoptionTitle(m_prompt), modelId, std::nullopt,
                                              this,
                                              [this, adoptInto, fail](Result<Conversation, APIError> made) {
                                                  if (!made) {
                                                      fail(made.error());
                                                      return;
                                                  }
                                                  // Stored before the adoption is sent, so the list
                                                  // knows the new conversation whatever that second
                                                  // request answers.
                                                  m_services.conversations.upsert(*made);
                                                  adoptInto(made->id);
                                              });
}

void ArenaViewModel::fetchExport(ArenaExportFormat format, QObject* context,
                                 APIClient::Done<DownloadedFile> done) {
    if (!m_comparisonId) {
        // Refused before setExporting(), so the flag does not flicker for an export that sends
        // nothing.
        EndpointCall::failed<DownloadedFile>(
            context, std::move(done),
            APIError::decoding(QStringLiteral("Aucune comparaison enregistrée à exporter.")));
        return;
    }
    setExporting(true);
    const ContextCallback<Result<DownloadedFile, APIError>> reply(context, std::move(done));
    // The answer is not checked against the comparison shown: the document goes to the caller and
    // changes nothing on display.
    ArenaEndpoints::exportComparison(m_services.api, *m_comparisonId, format, this,
                                     [this, reply](Result<DownloadedFile, APIError> file) {
                                         // Lowered on success and failure alike, before the caller
                                         // gets the result.
                                         setExporting(false);
                                         reply(std::move(file));
                                     });
}

} // namespace parlane

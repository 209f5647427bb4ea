/*
 * Fetches the context report of one conversation and publishes it through signals. load resets the
 * state on a change of conversation, numbers the request and sends it; answered drops an answer
 * whose number is no longer the latest, then hands the rest to the setters.
 */
#include "panels/ContextInspectorModel.h"

#include "api/APIClient.h"
#include "api/APIError.h"
#include "api/ReportEndpoints.h"

namespace parlane {

ContextInspectorModel::ContextInspectorModel(QObject* parent)
    : QObject(parent) {}

Call ContextInspectorModel::load(const std::optional<QString>& conversation,
                                 const std::optional<QString>& model, APIClient& client) {
    // Only the conversation is compared: a change of `model` alone keeps the old report on show
    // until the new answer replaces it.
    if (conversation != m_conversationId) {
        setReport(std::nullopt);
        setError(std::nullopt);
        m_conversationId = conversation;
        emit conversationIdChanged();
    }
    if (!conversation) {
        setIsLoading(false);
        return {};
    }
    const qint64 generation = ++m_generation;
    setIsLoading(true);
    return ReportEndpoints::conversationContext(client, *conversation, model, this,
                                                [this, generation](Result<ContextReport, APIError> answer) {
                                                    answered(generation, std::move(answer));
                                                });
}

void ContextInspectorModel::answered(qint64 generation, Result<ContextReport, APIError> answer) {
    if (generation != m_generation) {
        return; // overtaken by a newer load
    }
    if (answer.ok()) {
        // The report is stored before the loading flag falls, so a slot on isLoadingChanged
        // already reads the new report.
        setReport(std::move(answer).value());
        setError(std::nullopt);
        setIsLoading(false);
        return;
    }
    const APIError& failure = answer.error();
    if (failure.kind == APIError::Kind::Cancelled) {
        return;
    }
    setError(failure.message);
    setIsLoading(false);
}

void ContextInspectorModel::setReport(std::optional<ContextReport> report) {
    if (report != m_report) {
        m_report = std::move(report);
        emit reportChanged();
    }
}

void ContextInspectorModel::setIsLoading(bool loading) {
    if (loading != m_isLoading) {
        m_isLoading = loading;
        emit isLoadingChanged();
    }
}

void ContextInspectorModel::setError(std::optional<QString> error) {
    if (error != m_error) {
        m_error = std::move(error);
        emit errorChanged();
    }
}

} // namespace parlane

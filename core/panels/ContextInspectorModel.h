#pragma once
// ContextInspectorModel: the context report of one chat's conversation, for the "Contexte" tab of the
// side panel. It keeps the last report received, the French message of the last failed load and a
// loading flag, and applies only the answer of the load started last (a generation counter), whatever
// the order the answers come back in.
//
// Main thread only. Each observed field has a signal, emitted only when a write changes the value: an
// equal report, text or flag notifies nobody. A change of conversation clears the report and the
// error before anything else, so a report is never shown under another conversation.
#include "api/Call.h"
#include "api/Operation.h"
#include "models/ContextReport.h"

#include <QObject>
#include <QString>

#include <optional>

namespace parlane {

class APIClient;
struct APIError;

class ContextInspectorModel final : public QObject {
    Q_OBJECT

public:
    explicit ContextInspectorModel(QObject* parent = nullptr);

    // The last report received for `conversationId`.
    const std::optional<ContextReport>& report() const { return m_report; }
    // A load is under way (an aborted load leaves it as it was; the next load settles it).
    bool isLoading() const { return m_isLoading; }
    // The message of the last failed load; kept beside a report that a failed reload did not replace.
    const std::optional<QString>& error() const { return m_error; }
    // The conversation `report` and `error` belong to.
    const std::optional<QString>& conversationId() const { return m_conversationId; }
    // How many loads were started.
    qint64 generation() const { return m_generation; }

    // Asks the server for the report of `conversation`, describing `model` (the next turn's model)
    // when given. Without a conversation nothing is sent and no load is counted. The call is bound to
    // this model; aborting it changes nothing here. Returns the call (inactive when nothing was sent).
    Call load(const std::optional<QString>& conversation, const std::optional<QString>& model,
              APIClient& client);

signals:
    void reportChanged();
    void isLoadingChanged();
    void errorChanged();
    void conversationIdChanged();

private:
    void answered(qint64 generation, Result<ContextReport, APIError> answer);
    void setReport(std::optional<ContextReport> report);
    void setIsLoading(bool loading);
    void setError(std::optional<QString> error);

    std::optional<ContextReport> m_report;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_conversationId;
    qint64 m_generation = 0;
};

} // namespace parlane

#pragma once
// The line above an answer: the model (its mark breathing while the answer streams), the routing mode
// when the router chose, the provider that served the request when it is not the model itself, and
// the time once the answer is done. Every text from the server is shown as plain text. Main thread only.
#include "models/Message.h"

#include <QWidget>

#include <optional>

namespace parlane {

class CatalogStore;
class ModelChip;
class TokenLabel;

class AssistantHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 7;

    AssistantHeader(const CatalogStore& catalog, const Message& message, QWidget* parent = nullptr);

    void setMessage(const Message& message);
    // The catalogue changed: the model's name and mark may have.
    void refreshIdentity();

    ModelChip* modelChip() const { return m_chip; }
    TokenLabel* modeLabel() const { return m_mode; }
    TokenLabel* servedByLabel() const { return m_servedBy; }
    TokenLabel* timeLabel() const { return m_time; }

    // The routing mode as the owner reads it: a known mode's label in lower case ("qualité"), any other
    // text as received; none without a mode, for "manual" and for an empty mode.
    static std::optional<QString> modeText(const Message& message);
    // The provider named after "· servi par ": `servedBy` without a leading "OpenRouter · "; none when
    // absent, empty or equal to the model id.
    static std::optional<QString> servedByName(const Message& message);
    // The time alone, in the locale's short time format.
    static QString timeText(const QDateTime& createdAt);

private:
    const CatalogStore& m_catalog;
    Message m_message;
    ModelChip* m_chip;
    TokenLabel* m_mode;
    TokenLabel* m_servedBy;
    TokenLabel* m_time;
};

} // namespace parlane

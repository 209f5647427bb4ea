#pragma once
// The transcript's short status row while a turn is being sent, or reconnecting before anything
// streamed: the breathing mark of the model chosen for the turn and "Envoi…" or "Reconnexion au
// serveur…". Main thread only.
#include "design/ModelIdentity.h"
#include "streaming/GenerationPhase.h"

#include <QWidget>

namespace parlane {

class ModelMark;
class TokenLabel;

class TranscriptStatusRow : public QWidget {
    Q_OBJECT

public:
    explicit TranscriptStatusRow(QWidget* parent = nullptr);

    // The mark of `identity` (a short identity: its logo, and its maker's initials without one).
    void setIdentity(const ModelIdentity& identity);
    void setPhase(GenerationPhase phase);

    static QString text(GenerationPhase phase);
    QString text() const;
    ModelMark* mark() const { return m_mark; }

private:
    ModelIdentity m_identity;
    ModelMark* m_mark = nullptr;
    TokenLabel* m_label;
};

} // namespace parlane

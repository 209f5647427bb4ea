/*
 * Builds one row of mark, label and stretch, then lets the two setters swap the mark or the text
 * in place as the turn changes.
 */
#include "chat/TranscriptStatusRow.h"

#include "design/ModelMark.h"
#include "design/TokenLabel.h"

#include <QHBoxLayout>

namespace parlane {

TranscriptStatusRow::TranscriptStatusRow(QWidget* parent)
    : QWidget(parent)
    , m_label(new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addStretch(1);
    setIdentity(ModelIdentity());
    setPhase(GenerationPhase::Sending);
}

void TranscriptStatusRow::setIdentity(const ModelIdentity& identity) {
    // The null test lets the constructor's first call through: its default identity equals the
    // default m_identity, yet no mark exists.
    if (m_mark != nullptr && identity == m_identity) {
        return;
    }
    m_identity = identity;
    // Deleting the old mark also takes it out of the layout, so pointers obtained earlier from
    // mark() dangle.
    delete m_mark;
    m_mark = new ModelMark(identity.logo, identity.creatorName, 16, false, true, this);
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, m_mark, 0, Qt::AlignVCenter);
}

void TranscriptStatusRow::setPhase(GenerationPhase phase) {
    m_label->setPlainText(text(phase));
}

QString TranscriptStatusRow::text(GenerationPhase phase) {
    // Every phase but Reconnecting, Idle included, gives the sending text.
    return phase == GenerationPhase::Reconnecting ? QStringLiteral("Reconnexion au serveur…")
                                                  : QStringLiteral("Envoi…");
}

QString TranscriptStatusRow::text() const {
    return m_label->text();
}

} // namespace parlane

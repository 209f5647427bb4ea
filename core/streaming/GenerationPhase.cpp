/*
 * Converts phases to wire texts and back; the reverse looks each text up through the switch, which
 * is the one table of texts.
 */
#include "streaming/GenerationPhase.h"

namespace parlane {

QString generationPhaseWire(GenerationPhase phase) {
    switch (phase) {
    case GenerationPhase::Idle:
        return QStringLiteral("idle");
    case GenerationPhase::Sending:
        return QStringLiteral("sending");
    case GenerationPhase::Streaming:
        return QStringLiteral("streaming");
    case GenerationPhase::Reconnecting:
        return QStringLiteral("reconnecting");
    }
    return {};
}

std::optional<GenerationPhase> generationPhaseFromWire(QStringView text) {
    // A new phase must join this list too, or its text is written but never read back.
    for (GenerationPhase phase : {GenerationPhase::Idle, GenerationPhase::Sending, GenerationPhase::Streaming,
                                  GenerationPhase::Reconnecting}) {
        if (text == generationPhaseWire(phase)) {
            return phase;
        }
    }
    return std::nullopt;
}

} // namespace parlane

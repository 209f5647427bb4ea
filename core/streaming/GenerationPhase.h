#pragma once
// GenerationPhase: the phase a turn is in, as its consumer sees it. The engine never emits `Idle`,
// the consumer's resting state.
#include <QString>

#include <optional>

namespace parlane {

enum class GenerationPhase {
    Idle,         // no turn is running
    Sending,      // the turn's POST is under way
    Streaming,    // an event stream of the turn is open and being read
    Reconnecting, // a POST is about to be repeated, or the run is being reattached
};

// "idle", "sending", "streaming", "reconnecting".
QString generationPhaseWire(GenerationPhase phase);
// Exact, case-sensitive; none for any other text.
std::optional<GenerationPhase> generationPhaseFromWire(QStringView text);

} // namespace parlane

/*
 * Resolves the module's factory functions by name and takes ownership of the raw objects they
 * return.
 */
#include "modules/MediaModule.h"

#include "modules/ModuleLibrary.h"

namespace parlane::MediaModule {

namespace {

const QString name = QStringLiteral("media");

} // namespace

std::unique_ptr<Playback> makePlayback(const PlaybackEvents& events) {
    const auto make = ModuleLibrary::entry<PlaybackMaker>(name, playbackEntry);
    // A null factory gives an empty pointer, so callers test the result before using it.
    return std::unique_ptr<Playback>(make != nullptr ? make(events) : nullptr);
}

std::unique_ptr<Recording> makeRecording() {
    const auto make = ModuleLibrary::entry<RecordingMaker>(name, recordingEntry);
    return std::unique_ptr<Recording>(make != nullptr ? make() : nullptr);
}

} // namespace parlane::MediaModule

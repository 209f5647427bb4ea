#pragma once
// Speech and images:
//   POST /api/tts     a few bytes of "audio/mpeg"
//   POST /api/stt     multipart with an "audio" part → {"text": …, "language": …}; 400 without one
//   POST /api/images  {"attachmentId": …}; {"error": …} without an attachment for an empty prompt
//   GET  /api/images  data/images.json
#include "DevArea.h"

namespace devserver {

class MediaArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver

#pragma once
// Stored files and artifacts:
//   POST   /api/attachments (multipart, "file" parts)  data/attachments-uploaded.json; 400 without a file
//   GET    /api/attachments[?conversation][&project][&q]  data/attachments.json (files in every index state)
//   GET    /api/attachments/<id>                       a small PDF named after the id
//   DELETE /api/attachments/<id>                       204
//   POST   /api/attachments/<id>/reindex               {"ok":true,"status":"pending"}
//   GET    /api/artifacts/<id>                         data/artifact.json
//   PATCH  /api/artifacts/<id>                         {"ok":true}
#include "DevArea.h"

namespace devserver {

class AttachmentsArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver

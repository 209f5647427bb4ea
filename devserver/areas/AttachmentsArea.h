#pragma once
// Stored files and artifacts:
//   POST   /api/attachments (multipart, "file" parts)  each file stored under "att_up_<n>" and answered
//                                                      as {"attachments": [...]}; 400 without a file
//   GET    /api/attachments[?conversation][&project][&q]  data/attachments.json (files in every index state);
//                                                      "proj_these": data/attachments-project-these.json
//   GET    /api/attachments/<id>                       an uploaded file's own bytes and type; fixed ids:
//            "img_png" an 8×6 PNG, "img_truncated" half of it, "img_fake" text sent as "image/png",
//            "img_missing" 404; any other id a one-page PDF named after the id
//   DELETE /api/attachments/<id>                       204 (an uploaded file is forgotten)
//   POST   /api/attachments/<id>/reindex               {"ok":true,"status":"pending"}
//   GET    /api/artifacts/<id>                         one artifact per kind (artifactIds()); any other
//                                                      id data/artifact.json
//   PATCH  /api/artifacts/<id>                         {"ok":true}
// Variants are scripted faults: a slow answer (Fault::delay), "variants/attachments-empty.json", "{}"
// (Fault::json), 413 (Fault::serverError), a drop mid-answer (Fault::drop); small limits (1 MB, 3 files)
// with "variants/settings-small-limits.json" on /api/settings.
#include "DevArea.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace devserver {

class AttachmentsArea final : public DevArea {
public:
    void install(Routes& routes) override;

    // The PNG that "img_png" answers.
    static const std::string& png();
    // The one-page PDF ("Bonjour") that other ids answer.
    static const std::string& pdf();
    // The ids of the artifacts this area answers.
    static std::vector<std::string> artifactIds();
    // The ids of the files stored by uploads, in upload order.
    std::vector<std::string> storedIds() const;

private:
    struct Stored {
        std::string bytes;
        std::string type;
        std::string filename;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, Stored> m_stored;
    std::vector<std::string> m_order;
    int m_next = 1;
};

} // namespace devserver

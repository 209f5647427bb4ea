#pragma once
// Stored files and artifacts:
//   POST   /api/attachments (multipart, "file" parts)  each file stored under "att_up_<n>", listed first,
//                                                      "pending", and answered as {"attachments": [...]};
//                                                      400 without a file
//   GET    /api/attachments[?conversation][&project][&q]  the stored files: data/attachments.json's (files in
//            every index state), then uploads and generated images, newest first; narrowed by conversation,
//            project and a case-blind name search; storage figures from the file plus the uploads, quota
//            500. A "pending" file reads "indexed" (3 passages) from its fourth listing on.
//            "proj_these": data/attachments-project-these.json, fixed.
//   GET    /api/attachments/<id>                       an uploaded file's own bytes and type; fixed ids:
//            "img_png" an 8×6 PNG, "img_truncated" half of it, "img_fake" text sent as "image/png",
//            "img_missing" 404; any other id a one-page PDF named after the id
//   DELETE /api/attachments/<id>                       204 (the file leaves the listing and is forgotten)
//   POST   /api/attachments/<id>/reindex               {"ok":true,"status":"pending"}; the file is pending
//   again GET    /api/artifacts/<id>                         one artifact per kind (artifactIds()); any other
//                                                      id data/artifact.json
//   PATCH  /api/artifacts/<id>                         {"ok":true}
// Variants are scripted faults: a slow answer (Fault::delay), "variants/attachments-empty.json", "{}"
// (Fault::json), 413 (Fault::serverError), a drop mid-answer (Fault::drop); small limits (1 MB, 3 files)
// with "variants/settings-small-limits.json" on /api/settings; a listing of awkward records (every
// index state and its misspellings, an index error, hostile ids and names, storage as texts) in
// "variants/attachments-library.json"; an upload answered {"attachments":[]} (Fault::json), 413
// "too_large" (Fault::json with the status) or cut mid-body (Fault::drop).
#include "DevArea.h"
#include "JsonRead.h"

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
    // Stores a generated picture (the PNG) under `id` as a file of kind "generated-image", listed first.
    void addGenerated(const std::string& id);
    // The ids the listing holds now, in its order.
    std::vector<std::string> listedIds() const;

private:
    struct Stored {
        std::string bytes;
        std::string type;
        std::string filename;
    };
    // One file of the listing, as the server sends it, and how often it was listed while pending.
    struct Record {
        JsonNode json;
        int pendingListings = 0;
    };
    void seed();
    static std::string fixedProjectListing(const httplib::Request& request);
    std::string listing(const httplib::Request& request);
    void addRecord(const std::string& id, JsonNode json);

    mutable std::mutex m_mutex;
    std::map<std::string, Stored> m_stored;
    std::vector<std::string> m_order;
    int m_next = 1;
    std::vector<std::string> m_listed; // newest first
    std::map<std::string, Record> m_records;
    long long m_seedUsedBytes = 0;
    long long m_uploadedBytes = 0;
};

} // namespace devserver

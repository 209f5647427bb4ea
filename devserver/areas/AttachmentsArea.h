#pragma once
// Stored files and artifacts, answered from DevState's file store (DevFiles) and artifact store
// (DevArtifacts):
//   POST   /api/attachments (multipart, "file" parts)  each file stored with its bytes, name and type
//                                                      under "att_up_<n>", listed first, "pending"
//                                                      ("skipped" for a picture),
//                                                      and answered as {"attachments": [...]}; 400
//                                                      without a file
//   GET    /api/attachments[?conversation][&project][&q]  the stored files, newest first: uploads and
//            generated images, then the seeded library (a file in every index state); narrowed by
//            conversation, project and a case-blind name search, with the title of each file's
//            conversation; the storage used is the bytes stored, the quota 500. A "pending" file reads
//            "indexed" from its fourth listing on. "proj_fixed", a project the store does not hold:
//            data/attachments-project-fixed.json, fixed.
//   GET    /api/attachments/<id>                       a stored file's own bytes, type and name; fixed
//            ids: "img_png" an 8×6 PNG, "img_truncated" half of it, "img_fake" text sent as
//            "image/png", "img_missing" 404; any other id a one-page PDF named after the id
//   DELETE /api/attachments/<id>                       204 (the file leaves the listing and is forgotten)
//   POST   /api/attachments/<id>/reindex               {"ok":true,"status":"pending"}: the file is
//                                                      pending again; 404 for an unknown id
//   GET    /api/artifacts/<id>                         {"artifact": …} as stored (the turns' artifacts,
//                                                      one per kind, "art_1"); 404 for an unknown id
//   PATCH  /api/artifacts/<id>                         {"ok":true}: "saved" and "title" kept; 404 for an
//                                                      unknown id
// Variants are scripted faults: a slow answer (Fault::delay), "variants/attachments-empty.json", "{}"
// (Fault::json), 413 (Fault::serverError), a drop mid-answer (Fault::drop); small limits (1 MB, 3 files)
// with "variants/settings-small-limits.json" on /api/settings; a listing of awkward records (every
// index state and its misspellings, an index error, hostile ids and names, storage as texts) in
// "variants/attachments-library.json"; an upload answered {"attachments":[]} (Fault::json), 413
// "too_large" (Fault::json with the status) or cut mid-body (Fault::drop).
#include "DevArea.h"

#include <string>

namespace devserver {

class AttachmentsArea final : public DevArea {
public:
    void install(Routes& routes) override;

    // The PNG that "img_png" answers.
    static const std::string& png();
    // The one-page PDF ("Bonjour") that other ids answer.
    static const std::string& pdf();

private:
    static std::string fixedProjectListing(const httplib::Request& request);
    static std::string listing(DevState& state, const httplib::Request& request);
    static void upload(DevState& state, const httplib::Request& request, httplib::Response& response);
    static void download(DevState& state, const std::string& id, httplib::Response& response);
};

} // namespace devserver

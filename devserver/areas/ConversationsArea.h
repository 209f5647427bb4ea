#pragma once
// Conversations (signed in only), answered from the conversation store of DevState
// (DevConversations, seeded from data/conversations/seed.json), which the patches, deletions,
// branches and chat turns change:
//   GET    /api/conversations                 → {"conversations":[…]}: "favorite", "pinned" or
//                                                "archived" = 1, "q", "project" ("" = outside any
//                                                project), "limit" (50 when absent, at most 500)
//   POST   /api/conversations                 → 201 {"conversation":{…}}: a new empty conversation
//                                                stored under "conv_<n>" with the "title", "modelId"
//                                                and "projectId" sent
//   GET    /api/conversations/<id>            → the detail, 404 for an unknown id
//   PATCH  /api/conversations/<id>            → {"conversation":{…}}, 404 for an unknown id
//   DELETE /api/conversations/<id>            → 204, 404 for an unknown id
//   GET    /api/conversations/<id>/context[?model=] → the context report of a stored conversation,
//                                                computed from its messages (DevContextReport): the
//                                                model asked for, "streaming" while a run goes on
//   GET    /api/conversations/<id>/timeline → the stored conversation's events (DevTimeline), the
//                                                generated 5,000 events of "conv_tl_5000", else a
//                                                fixed file ("conv_tl_kinds": every kind and its
//                                                awkward forms; "conv_tl_empty": no events, a note)
//   GET    /api/conversations/<id>/timeline | /tree | /context → the report from a fixed file
//   GET    /api/conversations/<id>/export     → a Markdown download
//   POST   /api/conversations/<id>/branch     → {"activate":<message id>}: 204, the branch through
//                                                that message becomes the visible one (404 for a
//                                                message the conversation lacks); else
//                                                {"conversation":{…}}, a new branch
// Fixed files of data/conversations still answer what the store does not hold: the awkward id "a/b c"
// (detail, patch, delete, branch and the reports), "conv_bad" (a JSON array where an object is
// expected), the context reports "conv_ctx_full" (every record, numbers as strings, file key variants,
// 150 % of the window), "conv_ctx_warn" (75 %), "conv_ctx_danger" (90 %), "conv_ctx_stub" (0.5 %,
// no model window, no measured record) and "conv_ctx_bare" (only the required members), and the lists
// "q=malformé" (one bad conversation) and "project=proj_voyage".
#include "DataFiles.h"
#include "DevArea.h"

namespace devserver {

class ConversationsArea final : public DevArea {
public:
    ConversationsArea();
    void install(Routes& routes) override;

private:
    void answerList(Routes& routes, const httplib::Request& request, httplib::Response& response) const;
    void answerConversationGet(Routes& routes, const httplib::Request& request,
                               httplib::Response& response) const;
    // The timeline of a stored conversation, or the generated one; false for any other id.
    bool answerTimeline(Routes& routes, const std::string& id, httplib::Response& response) const;
    void answerPatch(Routes& routes, const httplib::Request& request, httplib::Response& response) const;
    void answerBranch(Routes& routes, const httplib::Request& request, httplib::Response& response) const;
    // Answers the data file (kind, id), or 404 when there is none.
    void answerFile(httplib::Response& response, const std::string& kind, const std::string& id) const;

    const DataFiles m_data;
};

} // namespace devserver

#pragma once
// Conversations (signed in only), answered from devserver/data/conversations:
//   GET    /api/conversations                 → {"conversations":[…]}; "q", "project" (empty: outside
//                                                any project) and "favorite" pick a data file
//   POST   /api/conversations                 → 201 {"conversation":{…}}
//   GET    /api/conversations/<id>            → the detail, 404 for an unknown id
//   PATCH  /api/conversations/<id>            → {"conversation":{…}}
//   DELETE /api/conversations/<id>            → 204
//   GET    /api/conversations/<id>/timeline | /tree | /context → the report
//   GET    /api/conversations/<id>/export     → a Markdown download
//   POST   /api/conversations/<id>/branch     → 204 for {"activate":…}, else {"conversation":{…}}
// The id "conv_bad" answers a JSON array where an object is expected.
#include "DataFiles.h"
#include "DevArea.h"

namespace devserver {

class ConversationsArea final : public DevArea {
public:
    ConversationsArea();
    void install(Routes& routes) override;

private:
    void answerList(const httplib::Request& request, httplib::Response& response) const;
    void answerConversationGet(const httplib::Request& request, httplib::Response& response) const;
    // Answers the data file (kind, id), or 404 when there is none.
    void answerFile(httplib::Response& response, const std::string& kind, const std::string& id,
                    int status = 200) const;

    const DataFiles m_data;
};

} // namespace devserver

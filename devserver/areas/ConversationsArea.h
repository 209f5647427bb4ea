#pragma once
// Conversations (signed in only):
//   GET /api/conversations      → {"conversations":[…]}
//   GET /api/conversations/<id> → {"conversation":{…},"messages":[…]}, 404 for an unknown id
#include "DevArea.h"

namespace devserver {

class ConversationsArea final : public DevArea {
public:
    void install(Routes& routes) override;
};

} // namespace devserver

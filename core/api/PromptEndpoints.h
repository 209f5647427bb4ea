#pragma once
// Saved prompt templates on the server: list (with search and tag), create, update, delete.
#include "api/APIClient.h"
#include "models/Prompt.h"

#include <QStringList>

#include <optional>

namespace parlane::PromptEndpoints {

// What a prompt update changes: only the members given are sent ("used" marks the prompt as used).
struct PromptPatch {
    std::optional<QString> title;
    std::optional<QString> body;
    std::optional<QStringList> tags;
    std::optional<bool> favorite;
    std::optional<bool> used;

    JSONValue requestBody() const;
};

// GET /api/prompts[?q=…][&tag=…] → {"prompts": [...]} read whole.
Call prompts(APIClient& client, const std::optional<QString>& search, const std::optional<QString>& tag,
             QObject* context, APIClient::Done<QList<Prompt>> done);
// POST /api/prompts {"title", "body", "tags", "favorite"} → {"prompt": …}.
Call createPrompt(APIClient& client, const QString& title, const QString& body, const QStringList& tags,
                  bool favorite, QObject* context, APIClient::Done<Prompt> done);
// PATCH /api/prompts/<id> with the patch's members.
Call updatePrompt(APIClient& client, const QString& id, const PromptPatch& patch, QObject* context,
                  APIClient::Done<void> done);
// DELETE /api/prompts/<id>.
Call deletePrompt(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done);

} // namespace parlane::PromptEndpoints

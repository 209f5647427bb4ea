#pragma once
// The server's image generation and its gallery of generated images.
#include "api/APIClient.h"

#include <optional>

namespace parlane::ImageEndpoints {

// POST /api/images {"prompt", and "size", "quality", "conversationId" when given}; 300 s → the id of
// the attachment holding the image. An answer without one fails with the server's "error" text, else
// "Image non générée.".
Call generateImage(APIClient& client, const QString& prompt, const std::optional<QString>& size,
                   const std::optional<QString>& quality, const std::optional<QString>& conversationId,
                   QObject* context, APIClient::Done<QString> done);
// GET /api/images → the elements of "images" as sent (empty when it is not an array).
Call images(APIClient& client, QObject* context, APIClient::Done<QList<JSONValue>> done);

} // namespace parlane::ImageEndpoints

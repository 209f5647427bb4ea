/*
 * Builds the image requests, hands them to the client's requestJSON, and picks the useful member
 * out of the JSON answer by hand. A failed request passes its error straight to the caller's done.
 * An answer of an unexpected shape is an error for generation but only an empty list for the
 * gallery.
 */
#include "api/ImageEndpoints.h"

#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::ImageEndpoints {

Call generateImage(APIClient& client, const QString& prompt, const std::optional<QString>& size,
                   const std::optional<QString>& quality, const std::optional<QString>& conversationId,
                   QObject* context, APIClient::Done<QString> done) {
    APIRequest request{HTTPMethod::Post, u"/api/images"_s};
    request.body = KeyedEncoder()
                       .set(u"prompt"_s, prompt)
                       .set(u"size"_s, size)
                       .set(u"quality"_s, quality)
                       .set(u"conversationId"_s, conversationId)
                       .value();
    request.timeoutSeconds = 300;
    return client.requestJSON(request, context, [done = std::move(done)](Result<JSONValue, APIError> answer) {
        if (!answer) {
            done(answer.error());
            return;
        }
        // The id counts only when it is a string: {"attachmentId":"a1"} delivers "a1", while
        // {"attachmentId":7} falls through to the error below.
        if (const JSONValue* id = answer->find(u"attachmentId"_s);
            id != nullptr && id->stringRef() != nullptr) {
            done(*id->stringRef());
            return;
        }
        // The request itself succeeded here, so the failure is made locally: {"error":"quota"}
        // gives a decoding error reading "quota", and a missing or non-string "error" gives the
        // fixed French text.
        const JSONValue* error = answer->find(u"error"_s);
        done(APIError::decoding(error != nullptr && error->stringRef() != nullptr ? *error->stringRef()
                                                                                  : u"Image non générée."_s));
    });
}

Call images(APIClient& client, QObject* context, APIClient::Done<QList<JSONValue>> done) {
    return client.requestJSON({HTTPMethod::Get, u"/api/images"_s}, context,
                              [done = std::move(done)](Result<JSONValue, APIError> answer) {
                                  if (!answer) {
                                      done(answer.error());
                                      return;
                                  }
                                  // A missing "images" also ends as an empty list, so the caller
                                  // can't tell it from a gallery with nothing in it.
                                  const JSONValue* list = answer->find(u"images"_s);
                                  done(list != nullptr && list->arrayRef() != nullptr ? *list->arrayRef()
                                                                                      : QList<JSONValue>());
                              });
}

} // namespace parlane::ImageEndpoints

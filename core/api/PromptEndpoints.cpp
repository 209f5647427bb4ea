/*
 * Builds the prompt requests and passes them to the client. Listing and creating read prompts from
 * the answer, whereas updating and deleting ignore its content, so a caller who needs the changed
 * prompt must list again or apply the patch to its own copy. Calls that take an id stop with an
 * error when no path can be made from it.
 */
#include "api/PromptEndpoints.h"

#include "api/EndpointCall.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane::PromptEndpoints {

namespace {

// An empty list remains a given value, distinct from nullopt: it is sent as an empty array,
// whereas nullopt leaves "tags" out.
std::optional<QList<QString>> asList(const std::optional<QStringList>& tags) {
    return tags ? std::optional<QList<QString>>(*tags) : std::nullopt;
}

} // namespace

JSONValue PromptPatch::requestBody() const {
    // What counts is whether a member is present, not its value: a patch holding just favorite =
    // false gives {"favorite": false}.
    return KeyedEncoder()
        .set(u"title"_s, title)
        .set(u"body"_s, body)
        .set(u"tags"_s, asList(tags))
        .set(u"favorite"_s, favorite)
        .set(u"used"_s, used)
        .value();
}

Call prompts(APIClient& client, const std::optional<QString>& search, const std::optional<QString>& tag,
             QObject* context, APIClient::Done<QList<Prompt>> done) {
    APIRequest request{HTTPMethod::Get, u"/api/prompts"_s};
    // Both filters are handed over as optionals, so an absent one drops out of the query without a
    // branch here.
    request.query = {{u"q"_s, search}, {u"tag"_s, tag}};
    return client.request<QList<Prompt>>(request, u"prompts"_s, context, std::move(done));
}

Call createPrompt(APIClient& client, const QString& title, const QString& body, const QStringList& tags,
                  bool favorite, QObject* context, APIClient::Done<Prompt> done) {
    APIRequest request{HTTPMethod::Post, u"/api/prompts"_s};
    // Unlike a patch, a creation sends all four members, so empty tags and favorite = false reach
    // the server explicitly.
    request.body = KeyedEncoder()
                       .set(u"title"_s, title)
                       .set(u"body"_s, body)
                       .set(u"tags"_s, QList<QString>(tags))
                       .set(u"favorite"_s, favorite)
                       .value();
    return client.request<Prompt>(request, u"prompt"_s, context, std::move(done));
}

Call updatePrompt(APIClient& client, const QString& id, const PromptPatch& patch, QObject* context,
                  APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/prompts/"_s, id);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    APIRequest request{HTTPMethod::Patch, *path};
    request.body = patch.requestBody();
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

Call deletePrompt(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/prompts/"_s, id);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    return EndpointCall::sendIgnoringAnswer(client, {HTTPMethod::Delete, *path}, context, std::move(done));
}

} // namespace parlane::PromptEndpoints

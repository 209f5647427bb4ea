/*
 * Uploads, lists, downloads, deletes and reindexes attachments. Calls that name one attachment
 * first build a checked path and report a refused id through done without sending anything. An
 * upload assembles its whole multipart form before the client sees it. The listing takes the raw
 * body and parses it in readListing, so the storage figures come back together with the files and
 * a bad answer gets its own message.
 */
#include "api/AttachmentEndpoints.h"

#include "api/EndpointCall.h"
#include "api/FileValidator.h"
#include "api/MultipartForm.h"
#include "models/KeyedDecoder.h"

using namespace Qt::StringLiterals;

namespace parlane::AttachmentEndpoints {

namespace {

// Covers both an upload answer without its list and a list that does not decode.
APIError uploadAnswerUnexpected() {
    return APIError::decoding(u"Réponse inattendue du serveur (pièces jointes)."_s);
}

// A missing "storage", a missing figure and a value that is no integer all give 0, so a caller
// cannot tell an unknown figure from a real zero.
qint64 storageFigure(const JSONValue& answer, const QString& key) {
    const JSONValue* storage = answer.find(u"storage"_s);
    const JSONValue* figure = storage != nullptr ? storage->find(key) : nullptr;
    return figure != nullptr ? figure->intValue().value_or(0) : 0;
}

} // namespace

Result<Listing, APIError> readListing(const QByteArray& body) {
    const APIError unreadable = APIError::decoding(u"Réponse inattendue du serveur (/api/attachments)."_s);
    const std::optional<JSONValue> answer = JSONValue::parse(body);
    if (!answer || !answer->isObject()) {
        return unreadable;
    }
    const JSONValue* files = answer->find(u"attachments"_s);
    // A missing or null list is accepted and ends as an empty listing. Another type, such as a
    // string or an object, makes the answer unreadable instead of passing for a user without
    // files.
    if (files != nullptr && !files->isNull() && !files->isArray()) {
        return unreadable;
    }
    Listing listing;
    listing.attachments = KeyedDecoder(*answer).lossyList<Attachment>(u"attachments"_s);
    listing.usedBytes = storageFigure(*answer, u"usedBytes"_s);
    listing.quotaMb = storageFigure(*answer, u"quotaMb"_s);
    return listing;
}

Call uploadAttachment(APIClient& client, const QList<UploadFile>& files,
                      const std::optional<QString>& conversationId, const std::optional<QString>& projectId,
                      std::function<void(double)> progress, QObject* context,
                      APIClient::Done<QList<Attachment>> done) {
    MultipartForm form(MultipartForm::makeBoundary());
    for (const UploadFile& file : files) {
        // The file name is sanitised before it enters the form. The loop ends before anything is
        // sent, so if the second of three files is refused, none of them is uploaded.
        const Status added =
            form.appendFile(u"file"_s, FileValidator::sanitizedFileName(file.filename), file.mime, file.data);
        if (!added) {
            return EndpointCall::failed<QList<Attachment>>(
                context, std::move(done), APIError::invalidRequest(u"Type de fichier invalide."_s));
        }
    }
    // The two ids become form fields when given; with neither, the form holds just the files.
    if (conversationId) {
        (void)form.appendField(u"conversationId"_s, *conversationId);
    }
    if (projectId) {
        (void)form.appendField(u"projectId"_s, *projectId);
    }
    return client.uploadWithProgress(u"/api/attachments"_s, form, std::move(progress), context,
                                     [done = std::move(done)](Result<JSONValue, APIError> answer) {
                                         if (!answer) {
                                             done(answer.error());
                                             return;
                                         }
                                         const JSONValue* list = answer->find(u"attachments"_s);
                                         // A missing list is turned into a failed result, so that
                                         // it shares the branch below with a list that does not
                                         // decode. The content of that Error is never shown,
                                         // because uploadAnswerUnexpected() replaces it.
                                         Result<QList<Attachment>> decoded =
                                             list != nullptr ? Decode<QList<Attachment>>::from(*list)
                                                             : Result<QList<Attachment>>(Error{});
                                         if (!decoded) {
                                             done(uploadAnswerUnexpected());
                                             return;
                                         }
                                         done(std::move(decoded).value());
                                     });
}

Call attachments(APIClient& client, const std::optional<QString>& projectId,
                 const std::optional<QString>& conversationId, const std::optional<QString>& search,
                 QObject* context, APIClient::Done<Listing> done) {
    APIRequest request{HTTPMethod::Get, u"/api/attachments"_s};
    // Absent filters are not sent: a search for "abc" alone asks with q=abc and neither "project"
    // nor "conversation".
    request.query = {{u"project"_s, projectId}, {u"conversation"_s, conversationId}, {u"q"_s, search}};
    // Uses send rather than requestJSON because readListing needs the raw body to do its own
    // parsing. Failures of the call itself pass through unchanged.
    return client.send(request, context, [done = std::move(done)](Result<HTTPExchange, APIError> sent) {
        if (!sent) {
            done(sent.error());
            return;
        }
        done(readListing(sent->body));
    });
}

Call downloadAttachment(APIClient& client, const QString& id, QObject* context,
                        APIClient::Done<DownloadedFile> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/attachments/"_s, id);
    if (!path) {
        return EndpointCall::failed<DownloadedFile>(context, std::move(done), path.error());
    }
    // The empty braces and std::nullopt stand for no query and no body. downloadAttachmentToFile
    // below makes the same request and differs in giving the client a destination path.
    return client.download(HTTPMethod::Get, *path, {}, std::nullopt, context, std::move(done));
}

Call downloadAttachmentToFile(APIClient& client, const QString& id, const QString& filePath, QObject* context,
                              APIClient::Done<DownloadedFile> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/attachments/"_s, id);
    if (!path) {
        return EndpointCall::failed<DownloadedFile>(context, std::move(done), path.error());
    }
    return client.downloadToFile(HTTPMethod::Get, *path, {}, std::nullopt, filePath, context,
                                 std::move(done));
}

Call deleteAttachment(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/attachments/"_s, id);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    // Success carries no value, so done learns just whether the deletion went through.
    return EndpointCall::sendIgnoringAnswer(client, {HTTPMethod::Delete, *path}, context, std::move(done));
}

Call reindexAttachment(APIClient& client, const QString& id, QObject* context, APIClient::Done<void> done) {
    const Result<QString, APIError> path = EndpointCall::path(u"/api/attachments/"_s, id, u"/reindex"_s);
    if (!path) {
        return EndpointCall::failed<void>(context, std::move(done), path.error());
    }
    APIRequest request{HTTPMethod::Post, *path};
    // Allows 125 idle seconds instead of the default 60; the other requests built here keep the
    // default.
    request.timeoutSeconds = 125;
    return EndpointCall::sendIgnoringAnswer(client, request, context, std::move(done));
}

} // namespace parlane::AttachmentEndpoints

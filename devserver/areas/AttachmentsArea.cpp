/*
 * Answers the attachment and artifact endpoints, mostly from the stores in the shared DevState.
 * install ties each route to a short lambda, wrapped by DevData::signedIn, which takes the id from
 * the request path and hands the work to upload, listing, download or a store. The area keeps no
 * changing state of its own: what one request uploads, a later one finds in DevState. Fixed
 * answers cover one project's listing and the downloads whose id the store does not hold.
 */
#include "areas/AttachmentsArea.h"

#include "DevData.h"
#include "JsonRead.h"
#include "JsonText.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace devserver {

const std::string& AttachmentsArea::png() {
    // The length is passed explicitly because the bytes contain NULs: without it the string would
    // end at the first one. It has to change with the bytes. The object is built on the first call
    // and kept, so the returned reference stays valid while the program runs.
    static const std::string bytes(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x06\x08"
        "\x02"
        "\x00\x00\x00\x71\x67\x48\xac\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xb8\x60\x60\x80\x15\x31\x0c"
        "\xa4"
        "\x04\x00\xd2\x86\x39\x01\x60\x66\xd3\xba\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        74);
    return bytes;
}

const std::string& AttachmentsArea::pdf() {
    // The numbers in this text are tied to its bytes. Each xref entry in use is the offset of its
    // object: the header line is 9 bytes, so object 1 starts at 9, and its 49 bytes put object 2
    // at 58. The table starts at 399, the number after startxref, and /Length 38 counts the
    // stream's line without its newline. Changing a line means recomputing the offsets after it.
    static const std::string bytes = "%PDF-1.4\n"
                                     "1 0 obj\n"
                                     "<< /Type /Catalog /Pages 2 0 R >>\n"
                                     "endobj\n"
                                     "2 0 obj\n"
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n"
                                     "endobj\n"
                                     "3 0 obj\n"
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
                                     "/Resources << /Font << /F1 5 0 R >> >> >>\n"
                                     "endobj\n"
                                     "4 0 obj\n"
                                     "<< /Length 38 >>\n"
                                     "stream\n"
                                     "BT /F1 24 Tf 40 100 Td (Bonjour) Tj ET\n"
                                     "endstream\n"
                                     "endobj\n"
                                     "5 0 obj\n"
                                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\n"
                                     "endobj\n"
                                     "xref\n"
                                     "0 6\n"
                                     "0000000000 65535 f \n"
                                     "0000000009 00000 n \n"
                                     "0000000058 00000 n \n"
                                     "0000000115 00000 n \n"
                                     "0000000241 00000 n \n"
                                     "0000000329 00000 n \n"
                                     "trailer\n"
                                     "<< /Size 6 /Root 1 0 R >>\n"
                                     "startxref\n"
                                     "399\n"
                                     "%%EOF\n";
    return bytes;
}

namespace {

// Keeps a missing parameter apart from an empty one: "?q=" gives an empty string, no "q" at all
// gives nothing.
std::optional<std::string> param(const httplib::Request& request, const char* key) {
    return request.has_param(key) ? std::optional(request.get_param_value(key)) : std::nullopt;
}

std::optional<std::string> field(const httplib::Request& request, const char* name) {
    return request.has_file(name) ? std::optional(request.get_file_value(name).content) : std::nullopt;
}

} // namespace

// "proj_fixed", a project the store does not hold, answers its fixed files in every indexing state,
// narrowed by the name search only.
std::string AttachmentsArea::fixedProjectListing(const httplib::Request& request) {
    // A fixture that cannot be read as JSON leads to an empty list without storage, not to an
    // error.
    const std::optional<JsonNode> file = readJson(DevData::load("attachments-project-fixed.json"));
    std::string search = request.get_param_value("q");
    // Both sides are lower-cased, so "RAP" finds "rapport.pdf". The lambda takes unsigned char
    // because std::tolower is undefined for negative values other than EOF. An empty search is
    // found at position 0 of every name and keeps all files.
    std::transform(search.begin(), search.end(), search.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::vector<std::string> answered;
    if (const JsonNode* list = file ? file->member("attachments") : nullptr) {
        for (const JsonNode& element : list->elements) {
            std::string name = element.string("filename").value_or("");
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (name.find(search) != std::string::npos) {
                answered.push_back(writeJson(element));
            }
        }
    }
    JsonObject answer;
    answer.raw("attachments", jsonArray(answered));
    if (const JsonNode* storage = file ? file->member("storage") : nullptr) {
        answer.raw("storage", writeJson(*storage));
    }
    return answer.str();
}

std::string AttachmentsArea::listing(DevState& state, const httplib::Request& request) {
    DevFiles::Query query;
    query.project = param(request, "project");
    query.conversation = param(request, "conversation");
    query.text = param(request, "q");
    // An empty search text counts as no search; an empty project or conversation is passed to the
    // store as it is.
    if (query.text && query.text->empty()) {
        query.text.reset();
    }
    std::vector<std::string> answered;
    for (const DevFile& file : state.files().list(query)) {
        const std::optional<std::string> title =
            file.conversationId ? state.conversations().title(*file.conversationId) : std::nullopt;
        answered.push_back(file.recordJson(title));
    }
    // usedBytes takes no query, so the figure does not follow the narrowing of the list.
    const std::string storage = JsonObject()
                                    .number("usedBytes", state.files().usedBytes())
                                    .number("quotaMb", DevFiles::quotaMb)
                                    .str();
    return JsonObject().raw("attachments", jsonArray(answered)).raw("storage", storage).str();
}

void AttachmentsArea::upload(DevState& state, const httplib::Request& request, httplib::Response& response) {
    if (!request.has_file("file")) {
        Routes::error(response, 400, "Aucun fichier reçu.", "no_file");
        return;
    }
    const std::optional<std::string> conversation = field(request, "conversationId");
    const std::optional<std::string> project = field(request, "projectId");
    std::vector<std::string> answered;
    // A form may hold several parts named "file"; request.files is a multimap, and this range
    // covers them all. The conversation and project read above apply to each of them.
    const auto [first, last] = request.files.equal_range("file");
    for (auto part = first; part != last; ++part) {
        DevFile file;
        file.filename = part->second.filename;
        file.mime =
            part->second.content_type.empty() ? "application/octet-stream" : part->second.content_type;
        file.bytes = part->second.content;
        // An empty form field means the same as none, so the file is not tied to an empty id.
        file.conversationId = conversation && !conversation->empty() ? conversation : std::nullopt;
        file.projectId = project && !project->empty() ? project : std::nullopt;
        // rfind with position 0 can only match at the start, which makes it a prefix test:
        // "image/png" is an image, "application/pdf" a document.
        file.kind = file.mime.rfind("image/", 0) == 0 ? "image" : "document";
        answered.push_back(state.files().upload(std::move(file)).recordJson());
    }
    Routes::json(response, 200, JsonObject().raw("attachments", jsonArray(answered)).str());
}

void AttachmentsArea::download(DevState& state, const std::string& id, httplib::Response& response) {
    // The store is asked first, so a file it holds wins over a fixed id of the same name.
    if (const std::optional<DevFile> file = state.files().find(id)) {
        DevData::file(response, file->bytes, file->mime, file->filename);
    } else if (id == "img_png") {
        DevData::file(response, png(), "image/png", "image.png");
    } else if (id == "img_truncated") {
        // Half of 74 bytes is 37, still announced as a PNG, so the client receives a complete
        // answer holding a broken picture.
        DevData::file(response, png().substr(0, png().size() / 2), "image/png", "image.png");
    } else if (id == "img_fake") {
        DevData::file(response, "pas une image", "image/png", "image.png");
    } else if (id == "img_missing") {
        Routes::error(response, 404, "Pièce jointe introuvable.", "not_found");
    } else {
        // Any id left over gets the PDF, so an unknown id is not a 404 here; only "img_missing"
        // is.
        DevData::file(response, pdf(), "application/pdf", DevData::fileNameFor(id) + ".pdf");
    }
}

void AttachmentsArea::install(Routes& routes) {
    // The lambdas outlive this call. Capturing `state` by reference refers to the object behind
    // routes.state(), not to this local name, so it is that object which has to live as long as
    // the routes.
    DevState& state = routes.state();
    routes.post(
        R"(/api/attachments/(.+)/reindex)",
        DevData::signedIn(routes, [&state](const httplib::Request& request, httplib::Response& response) {
            // Segments count from 0: "api", "attachments", then the id at 2. The routes below use
            // the same index.
            if (!state.files().reindex(DevData::segment(request, 2))) {
                Routes::error(response, 404, "Pièce jointe introuvable.", "not_found");
                return;
            }
            Routes::json(response, 200, R"({"ok":true,"status":"pending"})");
        }));
    routes.post("/api/attachments", DevData::signedIn(routes, [&state](const httplib::Request& request,
                                                                       httplib::Response& response) {
                    upload(state, request, response);
                }));
    routes.get("/api/attachments", DevData::signedIn(routes, [&state](const httplib::Request& request,
                                                                      httplib::Response& response) {
                   // A project's files in every indexing state.
                   if (request.get_param_value("project") == "proj_fixed") {
                       Routes::json(response, 200, fixedProjectListing(request));
                       return;
                   }
                   Routes::json(response, 200, listing(state, request));
               }));
    routes.get(R"(/api/attachments/(.+))", DevData::signedIn(routes, [&state](const httplib::Request& request,
                                                                              httplib::Response& response) {
                   download(state, DevData::segment(request, 2), response);
               }));
    routes.remove(
        R"(/api/attachments/(.+))",
        DevData::signedIn(routes, [&state](const httplib::Request& request, httplib::Response& response) {
            // The outcome of the removal is not looked at: an id the store does not know also gets
            // 204.
            state.files().remove(DevData::segment(request, 2));
            DevData::noContent(response);
        }));
    routes.get(
        R"(/api/artifacts/(.+))",
        DevData::signedIn(routes, [&state](const httplib::Request& request, httplib::Response& response) {
            const std::optional<DevArtifact> artifact = state.artifacts().find(DevData::segment(request, 2));
            if (!artifact) {
                Routes::error(response, 404, "Artefact introuvable.", "not_found");
                return;
            }
            Routes::json(response, 200, JsonObject().raw("artifact", artifact->json()).str());
        }));
    routes.patch(R"(/api/artifacts/(.+))", DevData::signedIn(routes, [&state](const httplib::Request& request,
                                                                              httplib::Response& response) {
                     const std::optional<JsonNode> body = readJson(request.body);
                     // A body that is not JSON stops before the store is touched and is answered
                     // like an unknown id, with 404.
                     const bool known =
                         body && state.artifacts().update(DevData::segment(request, 2),
                                                          body->boolean_("saved"), body->string("title"));
                     if (!known) {
                         Routes::error(response, 404, "Artefact introuvable.", "not_found");
                         return;
                     }
                     Routes::json(response, 200, R"({"ok":true})");
                 }));
}

} // namespace devserver

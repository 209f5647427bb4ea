#include "areas/AttachmentsArea.h"

#include "DevData.h"
#include "JsonText.h"
#include "areas/DevArtifacts.h"

namespace devserver {

const std::string& AttachmentsArea::png() {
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

std::vector<std::string> AttachmentsArea::artifactIds() {
    return DevArtifacts::ids();
}

std::vector<std::string> AttachmentsArea::storedIds() const {
    const std::lock_guard lock(m_mutex);
    return m_order;
}

void AttachmentsArea::install(Routes& routes) {
    routes.post(R"(/api/attachments/(.+)/reindex)",
                DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                    Routes::json(response, 200, R"({"ok":true,"status":"pending"})");
                }));
    routes.post("/api/attachments", DevData::signedIn(routes, [this](const httplib::Request& request,
                                                                     httplib::Response& response) {
                    if (!request.has_file("file")) {
                        Routes::error(response, 400, "Aucun fichier reçu.", "no_file");
                        return;
                    }
                    const std::string conversation = request.has_file("conversationId")
                                                         ? request.get_file_value("conversationId").content
                                                         : "";
                    const std::string project =
                        request.has_file("projectId") ? request.get_file_value("projectId").content : "";
                    std::vector<std::string> answered;
                    const std::lock_guard lock(m_mutex);
                    const auto [first, last] = request.files.equal_range("file");
                    for (auto part = first; part != last; ++part) {
                        const httplib::MultipartFormData& file = part->second;
                        const std::string id = "att_up_" + std::to_string(m_next++);
                        m_stored[id] = Stored{file.content, file.content_type, file.filename};
                        m_order.push_back(id);
                        JsonObject attachment;
                        attachment.text("id", id)
                            .text("filename", file.filename)
                            .text("mime", file.content_type)
                            .number("size_bytes", static_cast<long long>(file.content.size()))
                            .text("index_status", "pending");
                        if (!conversation.empty()) {
                            attachment.text("conversation_id", conversation);
                        }
                        if (!project.empty()) {
                            attachment.text("project_id", project);
                        }
                        answered.push_back(attachment.str());
                    }
                    Routes::json(response, 200, JsonObject().raw("attachments", jsonArray(answered)).str());
                }));
    routes.get("/api/attachments",
               DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                   // A project's files in every indexing state.
                   if (request.get_param_value("project") == "proj_these") {
                       DevData::serve(response, "attachments-project-these.json");
                       return;
                   }
                   DevData::serve(response, "attachments.json");
               }));
    routes.get(R"(/api/attachments/(.+))", DevData::signedIn(routes, [this](const httplib::Request& request,
                                                                            httplib::Response& response) {
                   const std::string id = DevData::segment(request, 2);
                   {
                       const std::lock_guard lock(m_mutex);
                       const auto stored = m_stored.find(id);
                       if (stored != m_stored.end()) {
                           DevData::file(response, stored->second.bytes, stored->second.type,
                                         stored->second.filename);
                           return;
                       }
                   }
                   if (id == "img_png") {
                       DevData::file(response, png(), "image/png", "image.png");
                   } else if (id == "img_truncated") {
                       DevData::file(response, png().substr(0, png().size() / 2), "image/png", "image.png");
                   } else if (id == "img_fake") {
                       DevData::file(response, "pas une image", "image/png", "image.png");
                   } else if (id == "img_missing") {
                       Routes::error(response, 404, "Pièce jointe introuvable.", "not_found");
                   } else {
                       DevData::file(response, pdf(), "application/pdf", DevData::fileNameFor(id) + ".pdf");
                   }
               }));
    routes.remove(
        R"(/api/attachments/(.+))",
        DevData::signedIn(routes, [this](const httplib::Request& request, httplib::Response& response) {
            const std::lock_guard lock(m_mutex);
            m_stored.erase(DevData::segment(request, 2));
            DevData::noContent(response);
        }));
    routes.get(R"(/api/artifacts/(.+))",
               DevData::signedIn(routes, [](const httplib::Request& request, httplib::Response& response) {
                   const std::string id = DevData::segment(request, 2);
                   const std::optional<std::string> artifact = DevArtifacts::json(id);
                   if (!artifact) {
                       DevData::serve(response, "artifact.json");
                       return;
                   }
                   Routes::json(response, 200, JsonObject().raw("artifact", *artifact).str());
               }));
    routes.patch(R"(/api/artifacts/(.+))",
                 DevData::signedIn(routes, [](const httplib::Request&, httplib::Response& response) {
                     Routes::json(response, 200, R"({"ok":true})");
                 }));
}

} // namespace devserver

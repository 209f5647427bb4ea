#include "areas/AttachmentsArea.h"

#include "DevData.h"
#include "JsonText.h"
#include "areas/DevArtifacts.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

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

namespace {

JsonNode textNode(const std::string& text) {
    JsonNode node;
    node.kind = JsonNode::Kind::String;
    node.text = text;
    return node;
}

JsonNode numberNode(long long value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Number;
    node.text = std::to_string(value);
    return node;
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string nowText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace

void AttachmentsArea::seed() {
    const std::optional<JsonNode> file = readJson(DevData::load("attachments.json"));
    if (!file) {
        return;
    }
    if (const JsonNode* list = file->member("attachments")) {
        for (const JsonNode& element : list->elements) {
            if (const std::optional<std::string> id = element.string("id")) {
                m_listed.push_back(*id);
                m_records[*id] = Record{element, 0};
            }
        }
    }
    if (const JsonNode* storage = file->member("storage")) {
        if (const JsonNode* used = storage->member("usedBytes")) {
            m_seedUsedBytes = std::atoll(used->text.c_str());
        }
    }
}

void AttachmentsArea::addRecord(const std::string& id, JsonNode json) {
    m_listed.insert(m_listed.begin(), id);
    m_records[id] = Record{std::move(json), 0};
}

void AttachmentsArea::addGenerated(const std::string& id) {
    const std::lock_guard lock(m_mutex);
    const std::string filename = "image-" + id + ".png";
    m_stored[id] = Stored{png(), "image/png", filename};
    JsonNode record;
    record.kind = JsonNode::Kind::Object;
    record.members["id"] = textNode(id);
    record.members["filename"] = textNode(filename);
    record.members["mime"] = textNode("image/png");
    record.members["size_bytes"] = numberNode(static_cast<long long>(png().size()));
    record.members["kind"] = textNode("generated-image");
    record.members["created_at"] = textNode(nowText());
    addRecord(id, std::move(record));
}

std::vector<std::string> AttachmentsArea::listedIds() const {
    const std::lock_guard lock(m_mutex);
    return m_listed;
}

// "proj_these" answers its fixed files in every indexing state, narrowed by the name search only.
std::string AttachmentsArea::fixedProjectListing(const httplib::Request& request) {
    const std::optional<JsonNode> file = readJson(DevData::load("attachments-project-these.json"));
    const std::string search = lowered(request.get_param_value("q"));
    std::vector<std::string> answered;
    if (const JsonNode* list = file ? file->member("attachments") : nullptr) {
        for (const JsonNode& element : list->elements) {
            if (lowered(element.string("filename").value_or("")).find(search) != std::string::npos) {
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

std::string AttachmentsArea::listing(const httplib::Request& request) {
    const std::string project = request.get_param_value("project");
    const std::string conversation = request.get_param_value("conversation");
    const std::string search = lowered(request.get_param_value("q"));
    std::vector<std::string> answered;
    const std::lock_guard lock(m_mutex);
    for (const std::string& id : m_listed) {
        Record& record = m_records[id];
        const JsonNode& json = record.json;
        if (!project.empty() && json.string("project_id") != project) {
            continue;
        }
        if (!conversation.empty() && json.string("conversation_id") != conversation) {
            continue;
        }
        if (!search.empty() &&
            lowered(json.string("filename").value_or("")).find(search) == std::string::npos) {
            continue;
        }
        if (json.string("index_status") == "pending" && ++record.pendingListings > 3) {
            record.json.members["index_status"] = textNode("indexed");
            record.json.members["chunk_count"] = numberNode(3);
        }
        answered.push_back(writeJson(record.json));
    }
    const std::string storage =
        JsonObject().number("usedBytes", m_seedUsedBytes + m_uploadedBytes).number("quotaMb", 500).str();
    return JsonObject().raw("attachments", jsonArray(answered)).raw("storage", storage).str();
}

void AttachmentsArea::install(Routes& routes) {
    seed();
    routes.post(
        R"(/api/attachments/(.+)/reindex)",
        DevData::signedIn(routes, [this](const httplib::Request& request, httplib::Response& response) {
            {
                const std::lock_guard lock(m_mutex);
                const auto record = m_records.find(DevData::segment(request, 2));
                if (record != m_records.end()) {
                    record->second.json.members["index_status"] = textNode("pending");
                    record->second.pendingListings = 0;
                }
            }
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
                        m_uploadedBytes += static_cast<long long>(file.content.size());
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
                        if (std::optional<JsonNode> record = readJson(answered.back())) {
                            record->members["created_at"] = textNode(nowText());
                            addRecord(id, std::move(*record));
                        }
                    }
                    Routes::json(response, 200, JsonObject().raw("attachments", jsonArray(answered)).str());
                }));
    routes.get("/api/attachments", DevData::signedIn(routes, [this](const httplib::Request& request,
                                                                    httplib::Response& response) {
                   // A project's files in every indexing state.
                   if (request.get_param_value("project") == "proj_these") {
                       Routes::json(response, 200, fixedProjectListing(request));
                       return;
                   }
                   Routes::json(response, 200, listing(request));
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
            const std::string id = DevData::segment(request, 2);
            m_stored.erase(id);
            m_records.erase(id);
            m_listed.erase(std::remove(m_listed.begin(), m_listed.end(), id), m_listed.end());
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

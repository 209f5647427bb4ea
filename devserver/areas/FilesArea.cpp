/*
 * Answers a small download whose file name, header form and media type come from the query, and
 * reports what a multipart upload contained. Both handlers keep no state: the download body is
 * fixed, and uploaded bytes are measured and then dropped.
 */
#include "areas/FilesArea.h"

#include "JsonText.h"

namespace devserver {

namespace {

// Escapes byte by byte, so a UTF-8 letter becomes several groups: "é" (C3 A9) gives "%C3%A9".
std::string percentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The char must be unsigned: a negative value would be out of range for std::isalnum and for
    // the index into hex.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

} // namespace

void FilesArea::install(Routes& routes) {
    routes.get("/api/dev/download", [](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.has_param("name") ? request.get_param_value("name") : "rapport.md";
        const std::string form = request.has_param("form") ? request.get_param_value("form") : "extended";
        // In the extended form a client that reads just the plain parameter ends up with
        // "fallback.bin". A form other than these two sends no Content-Disposition at all.
        if (form == "extended") {
            response.set_header("Content-Disposition",
                                "attachment; filename=\"fallback.bin\"; filename*=UTF-8''" +
                                    percentEncoded(name));
        } else if (form == "plain") {
            response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
        }
        const std::string type =
            request.has_param("type") ? request.get_param_value("type") : "text/markdown; charset=utf-8";
        response.status = 200;
        response.set_content("# Rapport\n", type);
    });
    routes.post("/api/dev/upload", [](const httplib::Request& request, httplib::Response& response) {
        std::vector<std::string> parts;
        // The files are a multimap, so parts that share a field name are each reported.
        for (const auto& [name, part] : request.files) {
            parts.push_back(JsonObject()
                                .text("name", part.name)
                                .text("filename", part.filename)
                                .text("contentType", part.content_type)
                                .number("size", static_cast<long long>(part.content.size()))
                                .str());
        }
        Routes::json(response, 200, JsonObject().raw("parts", jsonArray(parts)).str());
    });
}

} // namespace devserver

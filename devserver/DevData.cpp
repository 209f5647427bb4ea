/*
 * Reads demo files from the configured data folder and shapes HTTP answers. Both answer and serve
 * go through load, which reports a missing file as empty text; serve turns that into a 404, while
 * answer passes the empty body on in a Fault with the status it was given. The remaining helpers
 * serve the routes themselves: a session gate, a path segment lookup, an empty answer and a
 * download with its headers.
 */
#include "DevData.h"

#include "Routes.h"

#include <cctype>
#include <fstream>
#include <sstream>

#ifndef PARLANE_DEVSERVER_DATA_DIR
#error "PARLANE_DEVSERVER_DATA_DIR must name the devserver's data folder"
#endif

namespace devserver::DevData {

std::string load(const std::string& relative) {
    std::ifstream file(std::string(PARLANE_DEVSERVER_DATA_DIR) + "/" + relative, std::ios::binary);
    if (!file) {
        return {};
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

Fault answer(const std::string& relative, int status) {
    Fault fault;
    fault.status = status;
    fault.body = load(relative);
    return fault;
}

void serve(httplib::Response& response, const std::string& relative) {
    const std::string body = load(relative);
    // An existing file of zero bytes also ends here, since load gives the same empty text for both
    // cases.
    if (body.empty()) {
        Routes::error(response, 404, "Introuvable.", "not_found");
        return;
    }
    Routes::json(response, 200, body);
}

std::string fileNameFor(const std::string& id) {
    std::string name;
    // Goes byte by byte, so a two-byte UTF-8 letter becomes two underscores; unsigned keeps the
    // argument of isalnum in its valid range.
    for (unsigned char c : id) {
        name += std::isalnum(c) || c == '-' || c == '.' ? char(c) : '_';
    }
    return name;
}

} // namespace devserver::DevData

namespace devserver::DevData {

Routes::Handler signedIn(Routes& routes, Routes::Handler handler) {
    // Holds routes by reference, so that object must outlive the returned handler.
    return [&routes, handler = std::move(handler)](const httplib::Request& request,
                                                   httplib::Response& response) {
        if (routes.requireSession(request, response)) {
            handler(request, response);
        }
    };
}

std::string segment(const httplib::Request& request, size_t index) {
    const std::vector<std::string> segments = Routes::segments(request);
    return index < segments.size() ? segments[index] : std::string();
}

void noContent(httplib::Response& response) {
    response.status = 204;
}

void file(httplib::Response& response, const std::string& bytes, const std::string& type,
          const std::string& filename) {
    response.status = 200;
    std::string plain;
    std::string encoded;
    bool ascii = true;
    // Builds both forms in one pass: "é" (bytes C3 A9) adds "__" to plain and "%C3%A9" to encoded,
    // and clears ascii for good.
    for (const unsigned char c : filename) {
        ascii = ascii && c < 0x80;
        plain += c < 0x80 ? char(c) : '_';
        static const char* digits = "0123456789ABCDEF";
        encoded += std::isalnum(c) || c == '-' || c == '.' || c == '_'
                       ? std::string(1, char(c))
                       : std::string{'%', digits[c >> 4], digits[c & 15]};
    }
    // A name beyond ASCII also goes as UTF-8 (RFC 5987), as a server does for "recette-tourtière.pdf".
    response.set_header("Content-Disposition", "attachment; filename=\"" + plain + "\"" +
                                                   (ascii ? "" : "; filename*=UTF-8''" + encoded));
    response.set_content(bytes, type);
}

} // namespace devserver::DevData

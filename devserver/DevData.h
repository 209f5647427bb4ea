#pragma once
// DevData: the devserver's demo data, kept as JSON files in devserver/data/ (written in the server's
// own key styles) and read as they stand, so the answers never pass through the client's JSON code.
// Files under data/variants/ hold malformed answers that tests script as faults.
#include "Fault.h"
#include "Routes.h"

#include <httplib.h>

#include <string>

namespace devserver::DevData {

// The bytes of data/<relative>; empty when the file is missing.
std::string load(const std::string& relative);
// 200 (or `status`) with data/<relative> as a JSON body: the way tests answer a malformed variant.
Fault answer(const std::string& relative, int status = 200);
// Answers data/<relative> as JSON; 404 "not_found" when the file is missing.
void serve(httplib::Response& response, const std::string& relative);
// An id as a file name: every character but letters, digits, "-" and "." becomes "_".
std::string fileNameFor(const std::string& id);

} // namespace devserver::DevData

namespace devserver::DevData {

// `handler` behind the session check every data route makes (401 without a valid session cookie).
Routes::Handler signedIn(Routes& routes, Routes::Handler handler);
// The decoded path segment at `index` ("/api/presets/a%2Fb" → index 2 is "a/b"); empty when missing.
std::string segment(const httplib::Request& request, size_t index);
// 204 without a body.
void noContent(httplib::Response& response);
// A file download with its Content-Disposition (the name also as UTF-8 when it is not ASCII).
void file(httplib::Response& response, const std::string& bytes, const std::string& type,
          const std::string& filename);

} // namespace devserver::DevData

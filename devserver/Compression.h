#pragma once
// Compression: bodies encoded the way a server may send them ("gzip", "deflate", "br"), for the faults
// that answer with a Content-Encoding whatever the client asked for.
#include <string>

namespace devserver {

// `body` encoded as `encoding`; throws std::invalid_argument for an encoding it does not know.
std::string compressed(const std::string& body, const std::string& encoding);

} // namespace devserver

#pragma once
// A small JSON reader for request bodies, independent of the client's JSON layer: objects, arrays,
// strings (with \u escapes, surrogate pairs joined), numbers kept as their text, booleans, null; and
// its writer, for answers edited after reading.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct JsonNode {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text; // a string's UTF-8 value or a number's text
    std::vector<JsonNode> elements;
    std::map<std::string, JsonNode> members;

    const JsonNode* member(const std::string& key) const;
    // The member's string value, when it is a string.
    std::optional<std::string> string(const std::string& key) const;
    std::optional<bool> boolean_(const std::string& key) const;
};

// Absent when `text` is not one complete JSON value.
std::optional<JsonNode> readJson(const std::string& text);
// `node` written back as JSON (members in key order, numbers as they were read).
std::string writeJson(const JsonNode& node);

// `node` as compact JSON: members in key order, numbers as the text they were read from.
std::string writeJson(const JsonNode& node);

} // namespace devserver

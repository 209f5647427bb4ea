/*
 * Produces JSON text from the inside out: values become text first, then are joined between
 * brackets or braces. jsonString does the escaping for keys and string values. JsonObject's typed
 * setters turn their value into JSON and store it through raw(), and str() joins what was stored.
 * jsonText walks a JsonNode tree with these same pieces.
 */
#include "JsonText.h"

#include "JsonRead.h"

#include <cstdio>

namespace devserver {

std::string jsonString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    // Runs that need no escape are copied whole: answers of megabytes are mostly such runs.
    size_t from = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        // Unsigned, because with a signed char the bytes of non-ASCII UTF-8 would be negative,
        // fall below 0x20 and be escaped one by one.
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        // Flushes the run before this character and restarts after it. For a"b the run "a" is
        // copied, the escape follows, and "b" is left for the append after the loop.
        out.append(text, from, at - from);
        from = at + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
        }
    }
    out.append(text, from, text.size() - from);
    out += '"';
    return out;
}

JsonObject& JsonObject::raw(const std::string& key, std::string json) {
    // The text is stored unchecked, so it must already be valid JSON. Adding a key twice writes it
    // twice.
    m_members.emplace_back(key, std::move(json));
    return *this;
}

JsonObject& JsonObject::text(const std::string& key, const std::string& value) {
    return raw(key, jsonString(value));
}

JsonObject& JsonObject::number(const std::string& key, long long value) {
    return raw(key, std::to_string(value));
}

JsonObject& JsonObject::boolean(const std::string& key, bool value) {
    return raw(key, value ? "true" : "false");
}

std::string JsonObject::str() const {
    std::vector<std::string> keys;
    keys.reserve(m_members.size());
    size_t size = 2;
    for (const auto& [key, value] : m_members) {
        keys.push_back(jsonString(key));
        // Two more bytes per member for its colon and comma. With the braces counted above, the
        // reserve covers the whole text, one byte over when there are members.
        size += keys.back().size() + value.size() + 2;
    }
    std::string out;
    out.reserve(size);
    out += '{';
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += keys[i];
        out += ':';
        out += m_members[i].second;
    }
    out += '}';
    return out;
}

std::string jsonArray(const std::vector<std::string>& elements) {
    size_t size = 2 + elements.size();
    for (const std::string& element : elements) {
        size += element.size();
    }
    std::string out;
    out.reserve(size);
    out += '[';
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += elements[i];
    }
    out += ']';
    return out;
}

// Recursive: each child is turned into complete JSON before its parent joins it, so the depth of
// the tree is the depth of the calls.
std::string jsonText(const JsonNode& node) {
    switch (node.kind) {
    case JsonNode::Kind::Null:
        return "null";
    case JsonNode::Kind::Bool:
        return node.boolean ? "true" : "false";
    case JsonNode::Kind::Number:
        return node.text;
    case JsonNode::Kind::String:
        return jsonString(node.text);
    case JsonNode::Kind::Array: {
        std::vector<std::string> elements;
        for (const JsonNode& element : node.elements) {
            elements.push_back(jsonText(element));
        }
        return jsonArray(elements);
    }
    case JsonNode::Kind::Object: {
        JsonObject object;
        for (const auto& [key, member] : node.members) {
            object.raw(key, jsonText(member));
        }
        return object.str();
    }
    }
    return "null";
}

} // namespace devserver

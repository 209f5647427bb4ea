#include "JsonText.h"

#include "JsonRead.h"

#include <cstdio>

namespace devserver {

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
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
        default:
            if (c < 0x20) {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

JsonObject& JsonObject::raw(const std::string& key, const std::string& json) {
    m_members.emplace_back(key, json);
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
    std::string out = "{";
    for (size_t i = 0; i < m_members.size(); ++i) {
        out += (i ? "," : "") + jsonString(m_members[i].first) + ":" + m_members[i].second;
    }
    return out + "}";
}

std::string jsonArray(const std::vector<std::string>& elements) {
    std::string out = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        out += (i ? "," : "") + elements[i];
    }
    return out + "]";
}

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

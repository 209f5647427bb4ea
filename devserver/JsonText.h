#pragma once
// Hand-written JSON for the devserver's answers: a string escaper and a tiny object/array builder.
// Deliberately independent of the client's JSON layer.
#include <string>
#include <utility>
#include <vector>

namespace devserver {

// `text` as a JSON string literal, quotes included.
std::string jsonString(const std::string& text);

// Members are written in the order they are added; values are raw JSON text.
class JsonObject {
public:
    JsonObject& raw(const std::string& key, std::string json);
    JsonObject& text(const std::string& key, const std::string& value);
    JsonObject& number(const std::string& key, long long value);
    JsonObject& boolean(const std::string& key, bool value);
    std::string str() const;

private:
    std::vector<std::pair<std::string, std::string>> m_members;
};

// `[a,b,…]` from raw JSON elements.
std::string jsonArray(const std::vector<std::string>& elements);

struct JsonNode;
// A read document written back: numbers as they were read, object members in key order.
std::string jsonText(const JsonNode& node);

} // namespace devserver

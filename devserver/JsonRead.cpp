/*
 * Parses JSON text into a tree of JsonNode by recursive descent, and writes such a tree back. The
 * Reader methods share one cursor, `m_pos`: each starts at it and leaves it just after what it
 * consumed. A failure at any depth is an empty optional that each caller passes straight up, so no
 * partial tree gets out. Writing goes the other way, children first, and leaves quoting and
 * joining to the JsonText helpers.
 */
#include "JsonRead.h"

#include "JsonText.h"

#include <cstdlib>

namespace devserver {

namespace {

// Serves for one parse: the cursor is never reset. It keeps a reference to the text, which must
// outlive it.
class Reader {
public:
    explicit Reader(const std::string& text)
        : m_text(text) {}

    std::optional<JsonNode> document() {
        std::optional<JsonNode> node = value(0);
        skipSpace();
        // The cursor must have reached the end, so anything but white space after the value fails
        // the whole read: "{} x" is refused although "{}" alone parses.
        if (!node || m_pos != m_text.size()) {
            return std::nullopt;
        }
        return node;
    }

private:
    void skipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' ||
                                         m_text[m_pos] == '\r' || m_text[m_pos] == '\t')) {
            ++m_pos;
        }
    }
    // Moves the cursor on a match alone, so callers can try one word after another from the same
    // place. The cursor must not be past the end of the text, since compare() throws there; at or
    // near the end it just finds a shorter piece and returns false.
    bool literal(const char* word) {
        const std::string w(word);
        if (m_text.compare(m_pos, w.size(), w) != 0) {
            return false;
        }
        m_pos += w.size();
        return true;
    }
    // The first character after white space decides the kind. Objects and arrays are handed on
    // with the same depth and call back here with depth + 1 for their contents.
    std::optional<JsonNode> value(int depth) {
        skipSpace();
        // Bounds the recursion, so deeply nested input fails instead of using up the stack. The
        // outermost value has depth 0, so 65 nested arrays are read if the innermost is empty,
        // while a value inside that one would be at depth 65 and fails.
        if (depth > 64 || m_pos >= m_text.size()) {
            return std::nullopt;
        }
        JsonNode node;
        const char c = m_text[m_pos];
        if (c == '{') {
            return object(depth);
        }
        if (c == '[') {
            return array(depth);
        }
        if (c == '"') {
            std::optional<std::string> s = string();
            if (!s) {
                return std::nullopt;
            }
            node.kind = JsonNode::Kind::String;
            node.text = *s;
            return node;
        }
        if (literal("true") || literal("false")) {
            node.kind = JsonNode::Kind::Bool;
            // The cursor is now just past the word, so its last two letters tell which one
            // matched: "ue" for true, "se" for false.
            node.boolean = m_text[m_pos - 1] == 'e' && m_text[m_pos - 2] == 'u';
            return node;
        }
        if (literal("null")) {
            // A new node is already of kind Null.
            return node;
        }
        // Takes the longest run of characters that can occur in a number and keeps it as text, so
        // no digits are lost to a conversion. In "12.50,3" the run stops at the comma and the node
        // holds "12.50".
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() &&
               std::string("+-.eE0123456789").find(m_text[m_pos]) != std::string::npos) {
            ++m_pos;
        }
        // No such character means no value starts here. This is also what refuses a trailing comma
        // in an array: in "[1,]" the value wanted after the comma begins with ']'.
        if (m_pos == start) {
            return std::nullopt;
        }
        node.kind = JsonNode::Kind::Number;
        node.text = m_text.substr(start, m_pos - start);
        return node;
    }
    std::optional<JsonNode> object(int depth) {
        JsonNode node;
        node.kind = JsonNode::Kind::Object;
        ++m_pos;
        skipSpace();
        // The empty object is dealt with first because the loop below demands a key on each round,
        // which also makes "{\"a\":1,}" fail.
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return node;
        }
        while (true) {
            skipSpace();
            std::optional<std::string> key = string();
            skipSpace();
            if (!key || m_pos >= m_text.size() || m_text[m_pos] != ':') {
                return std::nullopt;
            }
            ++m_pos;
            std::optional<JsonNode> member = value(depth + 1);
            if (!member) {
                return std::nullopt;
            }
            // Assignment through the map means that a repeated key keeps its last value:
            // {"a":1,"a":2} reads as a = 2. The order of members in the text is not kept.
            node.members[*key] = std::move(*member);
            skipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return node;
            }
            return std::nullopt;
        }
    }
    // Called with the cursor on '['. As with objects, the empty case comes first, since each round
    // of the loop needs an element.
    std::optional<JsonNode> array(int depth) {
        JsonNode node;
        node.kind = JsonNode::Kind::Array;
        ++m_pos;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return node;
        }
        while (true) {
            std::optional<JsonNode> element = value(depth + 1);
            if (!element) {
                return std::nullopt;
            }
            node.elements.push_back(std::move(*element));
            skipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return node;
            }
            return std::nullopt;
        }
    }
    // Splits the code point into groups of six bits, lowest in the last byte, each marked 0x80;
    // the first byte takes the rest with a mark for the length. 0xE9 gives 0xC0 | 3 = 0xC3, then
    // 0x80 | 0x29 = 0xA9.
    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    std::optional<unsigned> hex4() {
        // Checked once for all four digits, so the loop can index without looking at the end
        // again.
        if (m_pos + 4 > m_text.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_pos++];
            // Each digit pushes the earlier ones up by four bits: "00e9" goes 0, 0, 0xE, 0xE9.
            value <<= 4;
            if (h >= '0' && h <= '9') {
                value |= unsigned(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                value |= unsigned(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                value |= unsigned(h - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        return value;
    }
    // Reads a quoted string, for values and for object keys alike. Without an opening quote it
    // fails and leaves the cursor alone.
    std::optional<std::string> string() {
        if (m_pos >= m_text.size() || m_text[m_pos] != '"') {
            return std::nullopt;
        }
        ++m_pos;
        std::string out;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                return out;
            }
            if (c != '\\') {
                // Bytes are copied one by one without decoding. That keeps UTF-8 intact, as no
                // byte of a multi-byte character equals a quote or a backslash.
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) {
                return std::nullopt;
            }
            const char e = m_text[m_pos++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                std::optional<unsigned> code = hex4();
                if (!code) {
                    return std::nullopt;
                }
                if (*code >= 0xD800 && *code < 0xDC00 && literal("\\u")) {
                    std::optional<unsigned> low = hex4();
                    if (!low) {
                        return std::nullopt;
                    }
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                }
                appendUtf8(out, *code);
                break;
            }
            default:
                out += e;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

} // namespace

// Null when the key is absent and also when this node is not an object, so callers need not check
// the kind first. The pointer leads into this node's own map and is good only while that entry
// exists.
const JsonNode* JsonNode::member(const std::string& key) const {
    const auto found = members.find(key);
    return kind == Kind::Object && found != members.end() ? &found->second : nullptr;
}

// A missing key and a value of another kind both come back empty, while a member that is "" comes
// back as a present, empty string.
std::optional<std::string> JsonNode::string(const std::string& key) const {
    const JsonNode* node = member(key);
    return node != nullptr && node->kind == Kind::String ? std::optional(node->text) : std::nullopt;
}

std::optional<bool> JsonNode::boolean_(const std::string& key) const {
    const JsonNode* node = member(key);
    return node != nullptr && node->kind == Kind::Bool ? std::optional(node->boolean) : std::nullopt;
}

std::optional<JsonNode> readJson(const std::string& text) {
    return Reader(text).document();
}

std::string writeJson(const JsonNode& node) {
    switch (node.kind) {
    case JsonNode::Kind::Null:
        return "null";
    case JsonNode::Kind::Bool:
        return node.boolean ? "true" : "false";
    case JsonNode::Kind::Number:
        // Written without quotes, exactly as read: 1.50 stays 1.50.
        return node.text;
    case JsonNode::Kind::String:
        return jsonString(node.text);
    case JsonNode::Kind::Array: {
        std::vector<std::string> elements;
        for (const JsonNode& element : node.elements) {
            elements.push_back(writeJson(element));
        }
        return jsonArray(elements);
    }
    case JsonNode::Kind::Object: {
        JsonObject object;
        for (const auto& [key, member] : node.members) {
            // The member is complete JSON by now, so it goes in raw; text() would quote it a
            // second time.
            object.raw(key, writeJson(member));
        }
        return object.str();
    }
    }
    return "null";
}

} // namespace devserver

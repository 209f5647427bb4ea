// Reading JSON text into a JSONValue: a strict RFC 8259 reader that accepts any value at the top
// level (QJsonDocument refuses bare scalars), with a nesting limit so hostile input cannot exhaust
// the stack.
#include "models/JSONValue.h"

#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace parlane {
namespace {

constexpr int kMaxDepth = 512;

class Reader {
public:
    explicit Reader(QByteArrayView text) : m_pos(text.data()), m_end(text.data() + text.size()) {}

    std::optional<JSONValue> document() {
        // A UTF-8 byte order mark is tolerated, as other JSON readers do.
        if (m_end - m_pos >= 3 && uchar(m_pos[0]) == 0xEF && uchar(m_pos[1]) == 0xBB && uchar(m_pos[2]) == 0xBF) {
            m_pos += 3;
        }
        JSONValue result;
        if (!value(result, 0)) {
            return std::nullopt;
        }
        skipSpace();
        if (m_pos != m_end) {
            return std::nullopt;
        }
        return result;
    }

private:
    const char* m_pos;
    const char* m_end;

    void skipSpace() {
        while (m_pos != m_end && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\n' || *m_pos == '\r')) {
            ++m_pos;
        }
    }

    bool literal(const char* word) {
        for (const char* c = word; *c; ++c, ++m_pos) {
            if (m_pos == m_end || *m_pos != *c) {
                return false;
            }
        }
        return true;
    }

    bool value(JSONValue& out, int depth) {
        skipSpace();
        if (m_pos == m_end) {
            return false;
        }
        switch (*m_pos) {
        case 'n':
            out = JSONValue();
            return literal("null");
        case 't':
            out = JSONValue(true);
            return literal("true");
        case 'f':
            out = JSONValue(false);
            return literal("false");
        case '"': {
            QString text;
            if (!string(text)) {
                return false;
            }
            out = JSONValue(std::move(text));
            return true;
        }
        case '[':
            return depth < kMaxDepth && array(out, depth + 1);
        case '{':
            return depth < kMaxDepth && object(out, depth + 1);
        default:
            return number(out);
        }
    }

    bool array(JSONValue& out, int depth) {
        ++m_pos;
        JSONValue::Array elements;
        skipSpace();
        if (m_pos != m_end && *m_pos == ']') {
            ++m_pos;
            out = JSONValue(std::move(elements));
            return true;
        }
        while (true) {
            JSONValue element;
            if (!value(element, depth)) {
                return false;
            }
            elements.append(std::move(element));
            skipSpace();
            if (m_pos == m_end) {
                return false;
            }
            if (*m_pos == ',') {
                ++m_pos;
                continue;
            }
            if (*m_pos != ']') {
                return false;
            }
            ++m_pos;
            out = JSONValue(std::move(elements));
            return true;
        }
    }

    bool object(JSONValue& out, int depth) {
        ++m_pos;
        JSONValue::Object members;
        skipSpace();
        if (m_pos != m_end && *m_pos == '}') {
            ++m_pos;
            out = JSONValue(std::move(members));
            return true;
        }
        while (true) {
            skipSpace();
            QString key;
            if (m_pos == m_end || *m_pos != '"' || !string(key)) {
                return false;
            }
            skipSpace();
            if (m_pos == m_end || *m_pos != ':') {
                return false;
            }
            ++m_pos;
            JSONValue member;
            if (!value(member, depth)) {
                return false;
            }
            members.insert(key, std::move(member)); // a repeated key keeps its last value
            skipSpace();
            if (m_pos == m_end) {
                return false;
            }
            if (*m_pos == ',') {
                ++m_pos;
                continue;
            }
            if (*m_pos != '}') {
                return false;
            }
            ++m_pos;
            out = JSONValue(std::move(members));
            return true;
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    bool hex4(char16_t& unit) {
        if (m_end - m_pos < 4) {
            return false;
        }
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(m_pos[i]);
            if (digit < 0) {
                return false;
            }
            unit = char16_t(unit * 16 + digit);
        }
        m_pos += 4;
        return true;
    }

    // Decodes one quoted string. Raw bytes must be valid UTF-8; escaped lone surrogates become U+FFFD.
    bool string(QString& out) {
        ++m_pos; // opening quote
        const char* runStart = m_pos;
        QString text;
        auto flushRun = [&](const char* runEnd) -> bool {
            if (runEnd == runStart) {
                return true;
            }
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text += decoder(QByteArrayView(runStart, runEnd - runStart));
            return !decoder.hasError();
        };
        while (true) {
            if (m_pos == m_end) {
                return false;
            }
            const char c = *m_pos;
            if (c == '"') {
                if (!flushRun(m_pos)) {
                    return false;
                }
                ++m_pos;
                out = std::move(text);
                return true;
            }
            if (uchar(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                ++m_pos;
                continue;
            }
            if (!flushRun(m_pos)) {
                return false;
            }
            ++m_pos;
            if (m_pos == m_end) {
                return false;
            }
            const char escape = *m_pos++;
            switch (escape) {
            case '"': text += u'"'; break;
            case '\\': text += u'\\'; break;
            case '/': text += u'/'; break;
            case 'b': text += u'\b'; break;
            case 'f': text += u'\f'; break;
            case 'n': text += u'\n'; break;
            case 'r': text += u'\r'; break;
            case 't': text += u'\t'; break;
            case 'u': {
                char16_t unit = 0;
                if (!hex4(unit)) {
                    return false;
                }
                if (QChar::isHighSurrogate(unit) && m_end - m_pos >= 6 && m_pos[0] == '\\' && m_pos[1] == 'u') {
                    const char* save = m_pos;
                    m_pos += 2;
                    char16_t low = 0;
                    if (hex4(low) && QChar::isLowSurrogate(low)) {
                        text += QChar(unit);
                        text += QChar(low);
                        break;
                    }
                    m_pos = save;
                }
                text += QChar::isSurrogate(unit) ? QChar(QChar::ReplacementCharacter) : QChar(unit);
                break;
            }
            default:
                return false;
            }
            runStart = m_pos;
        }
    }

    // JSON number grammar, then a locale-independent conversion. A literal beyond the double range
    // reads as null: a non-finite number could neither be stored nor sent back.
    bool number(JSONValue& out) {
        const char* start = m_pos;
        auto digits = [&] {
            const char* first = m_pos;
            while (m_pos != m_end && *m_pos >= '0' && *m_pos <= '9') {
                ++m_pos;
            }
            return m_pos != first;
        };
        if (m_pos != m_end && *m_pos == '-') {
            ++m_pos;
        }
        if (m_pos != m_end && *m_pos == '0') {
            ++m_pos;
        } else if (!digits()) {
            return false;
        }
        if (m_pos != m_end && *m_pos == '.') {
            ++m_pos;
            if (!digits()) {
                return false;
            }
        }
        if (m_pos != m_end && (*m_pos == 'e' || *m_pos == 'E')) {
            ++m_pos;
            if (m_pos != m_end && (*m_pos == '+' || *m_pos == '-')) {
                ++m_pos;
            }
            if (!digits()) {
                return false;
            }
        }
        double parsed = 0;
        const auto [ptr, ec] = std::from_chars(start, m_pos, parsed);
        if (ec == std::errc::result_out_of_range) {
            // from_chars leaves the value untouched: tell overflow from underflow by the exponent sign.
            const QByteArrayView literal(start, m_pos - start);
            const qsizetype e = qMax(literal.indexOf('e'), literal.indexOf('E'));
            const bool underflow = e >= 0 && e + 1 < literal.size() && literal[e + 1] == '-';
            out = underflow ? JSONValue(*start == '-' ? -0.0 : 0.0) : JSONValue();
            return true;
        }
        if (ec != std::errc() || ptr != m_pos) {
            return false;
        }
        out = JSONValue(parsed);
        return true;
    }
};

} // namespace

std::optional<JSONValue> JSONValue::parse(QByteArrayView json) {
    return Reader(json).document();
}

} // namespace parlane

// Writing a JSONValue as JSON text: sorted keys (the map's order), bare slashes, integers without a
// fraction below 2^53, and a refusal of non-finite numbers.
#include "models/JSONValue.h"

#include <charconv>
#include <cmath>

namespace parlane {
namespace {

// Below this magnitude each integer has a double of its own and fits qint64, so the cast in
// number() is exact.
constexpr double kTwoPow53 = 9007199254740992.0;

// Walks a value recursively and appends its text to one shared buffer. A false from any level
// stops the whole walk and leaves partial text in m_out, so the buffer is usable only after
// write() returned true. take() moves it out, which makes a Writer good for one document.
class Writer {
public:
    explicit Writer(bool pretty) : m_pretty(pretty) {}

    bool write(const JSONValue& value, int depth) {
        switch (value.kind()) {
        case JSONValue::Kind::Null:
            m_out += "null";
            return true;
        case JSONValue::Kind::Bool:
            m_out += *value.boolRef() ? "true" : "false";
            return true;
        case JSONValue::Kind::Number:
            return number(*value.numberRef());
        case JSONValue::Kind::String:
            string(*value.stringRef());
            return true;
        case JSONValue::Kind::Array:
            return array(*value.arrayRef(), depth);
        case JSONValue::Kind::Object:
            return object(*value.objectRef(), depth);
        }
        return false;
    }

    QByteArray take() { return std::move(m_out); }

private:
    QByteArray m_out;
    bool m_pretty;

    // Two spaces per level: depth 2 gives a line break and four spaces. Compact output gets
    // nothing, so callers need not check the mode.
    void newline(int depth) {
        if (m_pretty) {
            m_out += '\n';
            m_out.append(depth * 2, ' ');
        }
    }

    bool number(double x) {
        if (!std::isfinite(x)) {
            return false;
        }
        // The longest texts written here, such as -1.7976931348623157e+308 with 24 characters,
        // fit, so the conversions' error codes are not looked at.
        char buffer[32];
        // 3.0 is written as 3, and negative zero takes this branch too, coming out as 0.
        if (x == std::trunc(x) && std::fabs(x) < kTwoPow53) {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, qint64(x));
            m_out.append(buffer, result.ptr - buffer);
            return true;
        }
        auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
        const QByteArrayView shortest(buffer, result.ptr - buffer);
        // The shortest form of 2^53 is the bare digits 9007199254740992, which become
        // 9.007199254740992e+15; 1e22 already comes out as 1e+22 and stays.
        if (!shortest.contains('.') && !shortest.contains('e')) {
            // A large integral value: write it in floating-point form, as other encoders do.
            result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
        }
        m_out.append(buffer, result.ptr - buffer);
        return true;
    }

    void string(const QString& text) {
        static const char* const kHex = "0123456789abcdef";
        m_out += '"';
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8) {
            switch (c) {
            case '"': m_out += "\\\""; break;
            case '\\': m_out += "\\\\"; break;
            case '\n': m_out += "\\n"; break;
            case '\r': m_out += "\\r"; break;
            case '\t': m_out += "\\t"; break;
            case '\b': m_out += "\\b"; break;
            case '\f': m_out += "\\f"; break;
            default:
                if (uchar(c) < 0x20) {
                    m_out += "\\u00";
                    m_out += kHex[uchar(c) >> 4];
                    m_out += kHex[uchar(c) & 0xF];
                } else {
                    m_out += c;
                }
            }
        }
        m_out += '"';
    }

    bool array(const JSONValue::Array& elements, int depth) {
        m_out += '[';
        bool first = true;
        for (const JSONValue& element : elements) {
            if (!first) {
                m_out += ',';
            }
            first = false;
            newline(depth + 1);
            if (!write(element, depth + 1)) {
                return false;
            }
        }
        // An empty array stays [] in pretty mode too; otherwise the bracket returns to the
        // indentation of the line that opened it.
        if (!elements.isEmpty()) {
            newline(depth);
        }
        m_out += ']';
        return true;
    }

    bool object(const JSONValue::Object& members, int depth) {
        m_out += '{';
        bool first = true;
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            if (!first) {
                m_out += ',';
            }
            first = false;
            newline(depth + 1);
            string(it.key());
            m_out += m_pretty ? " : " : ":";
            if (!write(it.value(), depth + 1)) {
                return false;
            }
        }
        if (!members.isEmpty()) {
            newline(depth);
        }
        m_out += '}';
        return true;
    }
};

} // namespace

// Depth 0 puts the outermost closing bracket at the margin. On failure the partial text is dropped
// with the writer, so callers get a complete document or an error.
Result<QByteArray> JSONValue::encodedData(bool pretty) const {
    Writer writer(pretty);
    if (!writer.write(*this, 0)) {
        return Error{QStringLiteral("Non-finite number cannot be encoded as JSON")};
    }
    return writer.take();
}

} // namespace parlane

// Reading JSON text into a JSONValue: a strict RFC 8259 reader that accepts any value at the top
// level (QJsonDocument refuses bare scalars), with a nesting limit so hostile input cannot exhaust
// the stack.
#include "models/JSONValue.h"

#include "models/NumericText.h"

#include <QHashFunctions>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <system_error>
#include <thread>
#include <vector>

namespace parlane {
namespace {

constexpr int kMaxDepth = 512;

class Reader {
public:
    explicit Reader(QByteArrayView text, bool mayShare = true)
        : m_pos(text.data())
        , m_end(text.data() + text.size())
        , m_mayShare(mayShare) {
        // Sharing pays off only where strings repeat many times; a small document skips the table.
        if (text.size() >= kInternMinimumDocument) {
            m_interned.resize(kInternSlots);
        }
    }

    std::optional<JSONValue> document() {
        // A UTF-8 byte order mark is tolerated, as other JSON readers do.
        if (m_end - m_pos >= 3 && uchar(m_pos[0]) == 0xEF && uchar(m_pos[1]) == 0xBB &&
            uchar(m_pos[2]) == 0xBF) {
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

    // The elements of one part of an array, written "value, value, …" up to the reader's end, read at
    // `depth` as the array's own reader would.
    bool elements(std::vector<JSONValue>& out, int depth) {
        while (true) {
            JSONValue element;
            if (!value(element, depth)) {
                return false;
            }
            out.push_back(std::move(element));
            skipSpace();
            if (m_pos == m_end) {
                return true;
            }
            if (*m_pos != ',') {
                return false;
            }
            ++m_pos;
        }
    }

private:
    // An array of at least this many bytes near the top of a document (a conversation's messages)
    // is cut into parts of at least kBytesPerPart read side by side, by at most kMaxParts threads.
    static constexpr qsizetype kBytesPerPart = 256 * 1024;
    static constexpr int kMaxParts = 4;
    static constexpr int kSharedArrayDepth = 2;

    const char* m_pos;
    const char* m_end;
    // Whether a large array may be read in parts on other threads (not by a reader of one part).
    bool m_mayShare;
    // A direct-mapped cache of short strings already read, keyed by their bytes (views into the
    // input, which outlives the reader).
    struct InternSlot {
        QByteArrayView bytes;
        QString text;
    };
    static constexpr qsizetype kInternedLength = 40;
    static constexpr size_t kInternSlots = 1021;
    static constexpr qsizetype kInternMinimumDocument = 16 * 1024;
    std::vector<InternSlot> m_interned;
    std::vector<JSONValue> m_elements;
    std::vector<JSONObject::Member> m_members;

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
        skipSpace();
        if (m_pos != m_end && *m_pos == ']') {
            ++m_pos;
            out = JSONValue(JSONValue::Array());
            return true;
        }
        if (m_mayShare && depth <= kSharedArrayDepth && m_end - m_pos >= 2 * kBytesPerPart) {
            if (const std::optional<bool> read = arrayInParts(out, depth)) {
                return *read;
            }
        }
        // Elements gather on a stack shared by all nesting levels, then move into one exact allocation.
        const size_t first = m_elements.size();
        while (true) {
            JSONValue element;
            if (!value(element, depth)) {
                return false;
            }
            m_elements.push_back(std::move(element));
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
            JSONValue::Array elements;
            elements.reserve(qsizetype(m_elements.size() - first));
            std::move(m_elements.begin() + first, m_elements.end(), std::back_inserter(elements));
            m_elements.resize(first);
            out = JSONValue(std::move(elements));
            return true;
        }
    }

    // Where the array whose first element starts at m_pos ends (its closing bracket), with the commas
    // that separate its elements; none when the text ends first. Strings are skipped whole, so a
    // bracket or comma inside one counts for nothing; whether the elements are valid is left to the
    // readers of the parts.
    std::optional<const char*> arrayExtent(std::vector<const char*>& commas) const {
        int nesting = 0;
        const char* at = m_pos;
        while (at != m_end) {
            switch (*at) {
            case '"': {
                at = closingQuote(at + 1, at + 1, m_end);
                if (at == m_end) {
                    return std::nullopt;
                }
                break;
            }
            case '[':
            case '{':
                ++nesting;
                break;
            case ']':
            case '}':
                if (nesting == 0) {
                    return *at == ']' ? std::optional(at) : std::nullopt;
                }
                --nesting;
                break;
            case ',':
                if (nesting == 0) {
                    commas.push_back(at);
                }
                break;
            default:
                break;
            }
            ++at;
        }
        return std::nullopt;
    }

    // Reads a large array in parts side by side, each part a run of whole elements cut at the commas
    // between them: the same elements, in the same order, and the same failures as reading it in
    // one go. None when the array is not large enough to gain from it, or its end cannot be found
    // (the ordinary reading then says what is wrong).
    std::optional<bool> arrayInParts(JSONValue& out, int depth) {
        std::vector<const char*> commas;
        const std::optional<const char*> close = arrayExtent(commas);
        if (!close) {
            return std::nullopt;
        }
        const qsizetype bytes = *close - m_pos;
        const int parts = int(
            std::min<qsizetype>({qsizetype(kMaxParts), bytes / kBytesPerPart, qsizetype(commas.size()) + 1,
                                 qsizetype(std::max(1u, std::thread::hardware_concurrency()))}));
        if (parts < 2) {
            return std::nullopt;
        }
        // Part i ends at the first comma past i/parts of the array's bytes.
        std::vector<QByteArrayView> texts;
        const char* start = m_pos;
        auto comma = commas.cbegin();
        for (int part = 1; part < parts; ++part) {
            const char* wanted = m_pos + bytes * part / parts;
            comma = std::lower_bound(comma, commas.cend(), wanted);
            if (comma == commas.cend()) {
                break;
            }
            texts.emplace_back(start, *comma - start);
            start = *comma + 1;
            ++comma;
        }
        texts.emplace_back(start, *close - start);
        std::vector<std::vector<JSONValue>> read(texts.size());
        std::vector<char> readWhole(texts.size(), 0);
        const auto readPart = [&](size_t index) {
            Reader part(texts[index], false);
            readWhole[index] = part.elements(read[index], depth);
        };
        std::vector<std::thread> helpers;
        helpers.reserve(texts.size() - 1);
        for (size_t index = 1; index < texts.size(); ++index) {
            try {
                helpers.emplace_back(readPart, index);
            } catch (const std::system_error&) {
                readPart(index); // no thread to be had: this one reads the part
            }
        }
        readPart(0);
        for (std::thread& helper : helpers) {
            helper.join();
        }
        if (std::find(readWhole.cbegin(), readWhole.cend(), 0) != readWhole.cend()) {
            return false;
        }
        JSONValue::Array elements;
        qsizetype count = 0;
        for (const std::vector<JSONValue>& part : read) {
            count += qsizetype(part.size());
        }
        elements.reserve(count);
        for (std::vector<JSONValue>& part : read) {
            std::move(part.begin(), part.end(), std::back_inserter(elements));
        }
        m_pos = *close + 1;
        out = JSONValue(std::move(elements));
        return true;
    }

    bool object(JSONValue& out, int depth) {
        ++m_pos;
        skipSpace();
        if (m_pos != m_end && *m_pos == '}') {
            ++m_pos;
            out = JSONValue(JSONObject());
            return true;
        }
        const size_t first = m_members.size();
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
            m_members.emplace_back(std::move(key), std::move(member));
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
            QList<JSONObject::Member> members;
            members.reserve(qsizetype(m_members.size() - first));
            std::move(m_members.begin() + first, m_members.end(), std::back_inserter(members));
            m_members.resize(first);
            out =
                JSONValue(JSONObject::fromMembers(std::move(members))); // a repeated key keeps its last value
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

    // Where the plain bytes of a string end: at a quote, a backslash, a control byte or the end of
    // the input. `ascii` becomes false when a byte on the way is not ASCII. Eight bytes at a time.
    static const char* plainEnd(const char* from, const char* end, bool& ascii) {
        constexpr quint64 ones = 0x0101010101010101ULL;
        constexpr quint64 highs = 0x8080808080808080ULL;
        // Nonzero when some byte of `word` is zero (exact for "any byte", which is all that is asked).
        const auto anyZero = [](quint64 word) { return (word - ones) & ~word & highs; };
        const char* at = from;
        quint64 wide = 0;
        while (end - at >= 8) {
            quint64 word = 0;
            std::memcpy(&word, at, 8);
            const quint64 stops = anyZero(word ^ (ones * '"')) | anyZero(word ^ (ones * '\\')) |
                                  ((word - ones * 0x20) & ~word & highs);
            if (stops != 0) {
                break;
            }
            wide |= word;
            at += 8;
        }
        while (at != end && *at != '"' && *at != '\\' && uchar(*at) >= 0x20) {
            wide |= uchar(*at);
            ++at;
        }
        if ((wide & highs) != 0) {
            ascii = false;
        }
        return at;
    }

    // The quote that closes a string whose text starts at `start`, looking from `from` on: the first
    // one not escaped by an odd number of backslashes. `end` when there is none.
    static const char* closingQuote(const char* start, const char* from, const char* end) {
        while (from != end) {
            const auto* quote = static_cast<const char*>(std::memchr(from, '"', size_t(end - from)));
            if (quote == nullptr) {
                return end;
            }
            const char* escapes = quote;
            while (escapes != start && escapes[-1] == '\\') {
                --escapes;
            }
            if ((quote - escapes) % 2 == 0) {
                return quote;
            }
            from = quote + 1;
        }
        return end;
    }

    // The text of a run of raw bytes: ASCII is widened directly; anything else must be valid UTF-8.
    static bool runText(QByteArrayView run, bool ascii, QString& out) {
        if (ascii) {
            out = QString::fromLatin1(run);
            return true;
        }
        QString text(run.size(), Qt::Uninitialized);
        QChar* to = text.data();
        if (!writeRun(to, run, false)) {
            return false;
        }
        text.truncate(to - text.constData());
        out = std::move(text);
        return true;
    }

    // The same, written at `to` (room for one unit per byte is there), which moves past it. A byte
    // order mark is text like any other character, wherever it stands.
    static bool writeRun(QChar*& to, QByteArrayView run, bool ascii) {
        if (ascii) {
            for (const char c : run) {
                *to++ = QLatin1Char(c);
            }
            return true;
        }
        if (!run.isValidUtf8()) {
            return false;
        }
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        to = decoder.appendToBuffer(to, run);
        return true;
    }

    // Decodes one quoted string. Raw bytes must be valid UTF-8; escaped lone surrogates become U+FFFD.
    // Short strings without escapes (keys above all) repeat across a document: they are shared
    // rather than allocated again.
    bool string(QString& out) {
        ++m_pos; // opening quote
        const char* start = m_pos;
        bool ascii = true;
        m_pos = plainEnd(m_pos, m_end, ascii);
        if (m_pos != m_end && *m_pos == '"') {
            const QByteArrayView run(start, m_pos - start);
            ++m_pos;
            return plainString(run, ascii, out);
        }
        // With escapes (every multi-line text): no unit of the text takes fewer bytes than it gives
        // units, escapes included, so the text is sized once from its bytes and written in place.
        const char* close = closingQuote(start, m_pos, m_end);
        if (close == m_end) {
            return false;
        }
        QString text(close - start, Qt::Uninitialized);
        QChar* to = text.data();
        const char* runStart = start;
        while (true) {
            if (m_pos == m_end || !writeRun(to, QByteArrayView(runStart, m_pos - runStart), ascii)) {
                return false;
            }
            const char c = *m_pos;
            if (c == '"') {
                ++m_pos;
                text.truncate(to - text.constData());
                out = std::move(text);
                return true;
            }
            if (uchar(c) < 0x20) {
                return false;
            }
            ++m_pos; // the backslash
            if (m_pos == m_end || !escape(to)) {
                return false;
            }
            runStart = m_pos;
            ascii = true;
            m_pos = plainEnd(m_pos, m_end, ascii);
        }
    }

    bool plainString(QByteArrayView run, bool ascii, QString& out) {
        if (run.size() > kInternedLength || m_interned.empty()) {
            return runText(run, ascii, out);
        }
        InternSlot& slot = m_interned[internIndex(run)];
        if (slot.bytes == run && !slot.text.isNull()) {
            out = slot.text;
            return true;
        }
        QString text;
        if (!runText(run, ascii, text)) {
            return false;
        }
        slot = InternSlot{run, text};
        out = std::move(text);
        return true;
    }

    static size_t internIndex(QByteArrayView run) { return qHash(run, 0) % kInternSlots; }

    // One escape sequence after its backslash, written at `to`, which moves past it.
    bool escape(QChar*& to) {
        const char escape = *m_pos++;
        switch (escape) {
        case '"':
            *to++ = u'"';
            return true;
        case '\\':
            *to++ = u'\\';
            return true;
        case '/':
            *to++ = u'/';
            return true;
        case 'b':
            *to++ = u'\b';
            return true;
        case 'f':
            *to++ = u'\f';
            return true;
        case 'n':
            *to++ = u'\n';
            return true;
        case 'r':
            *to++ = u'\r';
            return true;
        case 't':
            *to++ = u'\t';
            return true;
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
                    *to++ = QChar(unit);
                    *to++ = QChar(low);
                    return true;
                }
                m_pos = save;
            }
            *to++ = QChar::isSurrogate(unit) ? QChar(QChar::ReplacementCharacter) : QChar(unit);
            return true;
        }
        default:
            return false;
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
            // from_chars leaves the value untouched. What the literal denotes decides, not how it is
            // written ("0.000…1" has no exponent, "1000…e-50" a negative one): the C library reads it
            // whole, giving nothing on overflow and the (signed) zero or subnormal of an underflow.
            const std::optional<double> value =
                parseNumericText(QString::fromLatin1(start, qsizetype(m_pos - start)));
            out = value ? JSONValue(*value) : JSONValue();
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

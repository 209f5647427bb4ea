#include "streaming/SSEParser.h"

#include <QStringDecoder>
#include <QStringView>

#include <cstring>
#include <limits>

namespace parlane {

namespace {

struct Terminator {
    qsizetype start = -1;
    qsizetype length = 0;
};

// The first blank line at or after `from`: LF LF or CR LF CR LF, whichever starts first. Only
// line feeds are searched for (memchr), the neighbours decide which terminator it belongs to.
Terminator findTerminator(const QByteArray& buffer, qsizetype from) {
    const char* bytes = buffer.constData();
    const qsizetype size = buffer.size();
    qsizetype position = from;
    while (position < size) {
        const void* found = std::memchr(bytes + position, '\n', size_t(size - position));
        if (!found) {
            break;
        }
        const qsizetype lf = static_cast<const char*>(found) - bytes;
        if (lf + 1 < size && bytes[lf + 1] == '\n') {
            return {lf, 2};
        }
        if (lf >= 1 && lf + 2 < size && bytes[lf - 1] == '\r' && bytes[lf + 1] == '\r' &&
            bytes[lf + 2] == '\n') {
            return {lf - 1, 4};
        }
        position = lf + 1;
    }
    return {};
}

bool isFieldBlank(QChar character) {
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

QStringView trimmedField(QStringView value) {
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isFieldBlank(value[begin])) {
        ++begin;
    }
    while (end > begin && isFieldBlank(value[end - 1])) {
        --end;
    }
    return value.sliced(begin, end - begin);
}

// An optional sign and one or more ASCII digits, within the signed 64-bit range.
std::optional<qint64> decimalInteger(QStringView text) {
    qsizetype position = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        position = 1;
    }
    if (position == text.size()) {
        return std::nullopt;
    }
    // Accumulated as a negative number so that the minimum fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; position < text.size(); ++position) {
        const char16_t unit = text[position].unicode();
        if (unit < u'0' || unit > u'9') {
            return std::nullopt;
        }
        const int digit = unit - u'0';
        if (value < (lowest + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest) {
            return std::nullopt;
        }
        return -value;
    }
    return value;
}

} // namespace

QList<SSEEvent> SSEParser::feed(QByteArrayView chunk) {
    QList<SSEEvent> events;
    if (m_overflowed) {
        return events;
    }
    // A terminator may straddle the previous end of the buffer: search again from 3 bytes before it.
    qsizetype searchFrom = std::max(m_consumed, m_buffer.size() - 3);
    m_buffer.append(chunk);
    if (!m_pastStart) {
        // The mark may arrive split over chunks: wait until three bytes tell it apart.
        const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
        if (m_buffer.size() < byteOrderMark.size() && byteOrderMark.startsWith(m_buffer)) {
            return events;
        }
        if (m_buffer.startsWith(byteOrderMark)) {
            m_buffer.remove(0, byteOrderMark.size());
        }
        m_pastStart = true;
    }
    while (true) {
        const Terminator terminator = findTerminator(m_buffer, searchFrom);
        if (terminator.start < 0) {
            break;
        }
        if (terminator.start - m_consumed > m_maxBlockBytes) {
            overflow();
            return events;
        }
        const QByteArrayView block(m_buffer.constData() + m_consumed, terminator.start - m_consumed);
        if (std::optional<SSEEvent> event = parseBlock(block)) {
            events.append(std::move(*event));
        }
        m_consumed = terminator.start + terminator.length;
        searchFrom = m_consumed;
    }
    if (m_consumed > 0) {
        m_buffer.remove(0, m_consumed);
        m_consumed = 0;
    }
    // The unfinished block's terminator may start in its last three bytes at the earliest: past the
    // cap and three bytes, the block is certainly longer than the cap, however the rest arrives.
    if (m_buffer.size() > m_maxBlockBytes + 3) {
        overflow();
    }
    return events;
}

void SSEParser::overflow() {
    m_overflowed = true;
    m_buffer = QByteArray();
    m_consumed = 0;
}

std::optional<SSEEvent> SSEParser::parseBlock(QByteArrayView block) {
    // Stateless and keeping a leading BOM: the block's bytes are decoded exactly, or not at all. Only
    // the stream's first mark is dropped, by feed().
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(block);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    SSEEvent event;
    bool hasData = false;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0) {
            lineEnd = text.size();
        }
        QStringView line = QStringView(text).sliced(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (line.isEmpty() || line.front() == u':') {
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        const QStringView name = colon < 0 ? line : line.first(colon);
        QStringView value = colon < 0 ? QStringView() : line.sliced(colon + 1);
        if (value.startsWith(u' ')) {
            value = value.sliced(1);
        }
        if (name == u"event") {
            event.event = value.toString();
        } else if (name == u"data") {
            if (hasData) {
                event.data.append(u'\n');
            }
            event.data.append(value);
            hasData = true;
        } else if (name == u"id") {
            event.index = decimalInteger(trimmedField(value));
        } else if (name == u"retry") {
            m_retryMs = decimalInteger(trimmedField(value));
        }
    }
    if (!hasData) {
        return std::nullopt;
    }
    return event;
}

} // namespace parlane

#include "chat/TranscriptHeights.h"

#include <QStringView>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

// Lines a text takes when `perLine` characters fit on one. Read in place: the transcript estimates
// every row of a conversation at once, ten thousand of them in a long one.
int wrappedLines(QStringView text, int perLine) {
    int lines = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype end = text.indexOf(u'\n', from);
        const qsizetype length = (end < 0 ? text.size() : end) - from;
        lines += std::max<int>(1, int((length + perLine - 1) / perLine));
        if (end < 0) {
            return lines;
        }
        from = end + 1;
    }
}

// The lines of the message's visible text (its text parts joined by line feeds), or of its text when
// that is empty, without joining anything.
int messageLines(const Message& message, int perLine) {
    int lines = 0;
    int textParts = 0;
    bool empty = true;
    for (const MessagePart& part : message.parts) {
        if (const MessagePart::Text* text = part.as<MessagePart::Text>()) {
            lines += wrappedLines(text->text, perLine);
            empty = empty && text->text.isEmpty();
            ++textParts;
        }
    }
    // Two parts or more join with a line feed, never empty.
    if (textParts == 0 || (textParts == 1 && empty)) {
        return wrappedLines(message.text, perLine);
    }
    return lines;
}

// The characters that fit on a line of the message's text.
int charactersPerLine(const Message& message, int width, qreal fontSize) {
    // The owner's bubble takes at most about four fifths of the column.
    const qreal textWidth =
        std::max(120.0, message.role == MessageRole::User ? width * 0.8 - 28 : qreal(width));
    return std::max(8, int(textWidth / (fontSize * 0.52)));
}

// The row around `lines` of text and `partsHeight` of cards: the owner's bubble, or the answer's header
// above and its action bar under it.
int rowHeight(const Message& message, int lines, qreal partsHeight, qreal fontSize) {
    const qreal height = lines * fontSize * 1.5;
    if (message.role == MessageRole::User) {
        return int(std::ceil(height + 24 + 4));
    }
    return int(std::ceil(height + partsHeight + 30 + 34 + 4));
}

} // namespace

int TranscriptHeights::estimate(const Message& message, int width, qreal fontSize) {
    const int lines = messageLines(message, charactersPerLine(message, width, fontSize));
    if (message.role == MessageRole::User) {
        return rowHeight(message, lines, 0, fontSize);
    }
    qreal height = 0;
    for (const MessagePart& part : message.parts) {
        switch (part.kind()) {
        case MessagePart::Kind::Reasoning:
        case MessagePart::Kind::ToolCall:
        case MessagePart::Kind::File:
        case MessagePart::Kind::Artifact:
            height += 46;
            break;
        case MessagePart::Kind::Image:
        case MessagePart::Kind::GeneratedImage:
            height += 200;
            break;
        default:
            break;
        }
    }
    return rowHeight(message, lines, height, fontSize);
}

int TranscriptHeights::roughEstimate(const Message& message, int width, qreal fontSize) {
    // The joined text's length is kept in the message itself, beside its role.
    const qsizetype perLine = charactersPerLine(message, width, fontSize);
    const int lines = std::max(1, int((message.text.size() + perLine - 1) / perLine));
    return rowHeight(message, lines, 0, fontSize);
}

void TranscriptHeights::setOrder(const QStringList& ids, const std::function<int(int index)>& estimateFor) {
    QList<Entry> entries;
    entries.reserve(ids.size());
    QHash<QString, int> positions;
    positions.reserve(ids.size());
    for (int index = 0; index < ids.size(); ++index) {
        const QString& id = ids[index];
        positions.insert(id, index);
        const int known = m_index.value(id, -1);
        entries.append(known >= 0 ? m_entries[known] : Entry{estimateFor(index), false});
    }
    m_entries = std::move(entries);
    m_index = std::move(positions);
    m_ids = ids;
    invalidateTops();
}

void TranscriptHeights::setEstimate(const QString& id, int height) {
    const int index = indexOf(id);
    if (index < 0) {
        return;
    }
    m_entries[index] = Entry{height, false};
    invalidateTops();
}

void TranscriptHeights::improveEstimate(const QString& id, int height, int at) {
    // The same shared string: the list still holds the row there.
    const bool stayed = at >= 0 && at < count() && m_ids[at].constData() == id.constData();
    const int index = stayed ? at : indexOf(id);
    if (index < 0 || m_entries[index].measured || m_entries[index].height == height) {
        return;
    }
    m_entries[index].height = height;
    invalidateTops();
}

void TranscriptHeights::forget(const QString& id) {
    const int index = indexOf(id);
    if (index >= 0) {
        m_entries[index].measured = false;
    }
}

bool TranscriptHeights::isMeasured(const QString& id) const {
    const int index = indexOf(id);
    return index >= 0 && m_entries[index].measured;
}

void TranscriptHeights::computeTops() const {
    m_tops.resize(m_entries.size());
    int y = topPadding;
    for (qsizetype index = 0; index < m_entries.size(); ++index) {
        m_tops[index] = y;
        y += m_entries[index].height + spacing;
    }
    m_topsValid = true;
}

int TranscriptHeights::top(int index) const {
    if (!m_topsValid) {
        computeTops();
    }
    return m_tops[index];
}

int TranscriptHeights::contentHeight(int bottomInset) const {
    if (m_ids.isEmpty()) {
        return topPadding + bottomInset;
    }
    return bottom(count() - 1) + bottomInset;
}

int TranscriptHeights::indexAt(int y) const {
    if (m_ids.isEmpty()) {
        return -1;
    }
    if (!m_topsValid) {
        computeTops();
    }
    // The first row starting after y, then the one before it holds y.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return std::max(0, int(after - m_tops.cbegin()) - 1);
}

void TranscriptHeights::setWidth(int width) {
    if (width == m_width) {
        return;
    }
    m_width = width;
    forgetMeasurements();
}

bool TranscriptHeights::setMeasured(const QString& id, int height) {
    const int index = indexOf(id);
    if (index < 0) {
        return false;
    }
    Entry& entry = m_entries[index];
    entry.measured = true;
    if (entry.height == height) {
        return false;
    }
    entry.height = height;
    invalidateTops();
    return true;
}

void TranscriptHeights::forgetMeasurements() {
    for (Entry& entry : m_entries) {
        entry.measured = false;
    }
}

int TranscriptHeights::measuredCount() const {
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const Entry& entry) { return entry.measured; }));
}

} // namespace parlane

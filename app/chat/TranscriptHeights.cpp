#include "chat/TranscriptHeights.h"

#include <QStringView>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

// Lines a text takes when `perLine` characters fit on one.
int wrappedLines(const QString& text, int perLine) {
    int lines = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        lines += std::max<int>(1, int((line.size() + perLine - 1) / perLine));
    }
    return lines;
}

} // namespace

int TranscriptHeights::estimate(const Message& message, int width, qreal fontSize) {
    const qreal lineHeight = fontSize * 1.5;
    const bool isUser = message.role == MessageRole::User;
    // The owner's bubble takes at most about four fifths of the column.
    const qreal textWidth = std::max(120.0, isUser ? width * 0.8 - 28 : qreal(width));
    const int perLine = std::max(8, int(textWidth / (fontSize * 0.52)));
    const QString text = message.visibleText().isEmpty() ? message.text : message.visibleText();
    qreal height = wrappedLines(text, perLine) * lineHeight;
    if (isUser) {
        return int(std::ceil(height + 24 + 4));
    }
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
    // The header above the answer and the action bar under it.
    return int(std::ceil(height + 30 + 34 + 4));
}

void TranscriptHeights::setOrder(const QStringList& ids, const std::function<int(int index)>& estimateFor) {
    QHash<QString, Entry> kept;
    kept.reserve(ids.size());
    m_index.clear();
    m_index.reserve(ids.size());
    for (int index = 0; index < ids.size(); ++index) {
        const QString& id = ids[index];
        m_index.insert(id, index);
        const auto known = m_entries.constFind(id);
        kept.insert(id, known != m_entries.constEnd() ? *known : Entry{estimateFor(index), false});
    }
    m_entries = std::move(kept);
    m_ids = ids;
    invalidateTops();
}

void TranscriptHeights::setEstimate(const QString& id, int height) {
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) {
        return;
    }
    *found = Entry{height, false};
    invalidateTops();
}

void TranscriptHeights::forget(const QString& id) {
    const auto found = m_entries.find(id);
    if (found != m_entries.end()) {
        found->measured = false;
    }
}

void TranscriptHeights::computeTops() const {
    m_tops.resize(m_ids.size());
    int y = topPadding;
    for (int index = 0; index < m_ids.size(); ++index) {
        m_tops[index] = y;
        y += m_entries.value(m_ids[index]).height + spacing;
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
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) {
        return false;
    }
    found->measured = true;
    if (found->height == height) {
        return false;
    }
    found->height = height;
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

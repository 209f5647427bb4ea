/*
 * Fetches a conversation's events and steps a cursor through them over time. An accepted answer
 * replaces the timeline, then hands the event times to the cursor, whose positions index those
 * events. The replay controls go through control, which changes the cursor, emits and re-arms the
 * timer. Automatic steps come from the timer's callback, which arms the next wait itself.
 */
#include "panels/TimelineModel.h"

#include "api/APIClient.h"
#include "api/APIError.h"
#include "api/ReportEndpoints.h"

#include <chrono>

namespace parlane {

TimelineModel::TimelineModel(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_playTimer(clock) {}

Call TimelineModel::load(const std::optional<QString>& conversation, APIClient& client) {
    if (conversation != m_conversationId) {
        m_playTimer.stop();
        setTimeline(std::nullopt);
        setError(std::nullopt);
        m_conversationId = conversation;
        // Slots run here see the new id with timeline and error already cleared, but still the old
        // cursor, which is reset last.
        emit conversationIdChanged();
        setCursor(ReplayCursor());
    }
    if (!conversation) {
        setIsLoading(false);
        return {};
    }
    const qint64 generation = ++m_generation;
    setIsLoading(true);
    return ReportEndpoints::conversationTimeline(
        client, *conversation, this, [this, generation](Result<ConversationTimeline, APIError> answer) {
            answered(generation, std::move(answer));
        });
}

void TimelineModel::answered(qint64 generation, Result<ConversationTimeline, APIError> answer) {
    if (generation != m_generation) {
        return; // overtaken by a newer load
    }
    if (!answer.ok()) {
        const APIError& failure = answer.error();
        if (failure.kind == APIError::Kind::Cancelled) {
            return;
        }
        setError(failure.message);
        setIsLoading(false);
        return;
    }
    setTimeline(std::move(answer).value());
    setError(std::nullopt);
    // One entry per event, in the same order, so cursor position n means events[n]; the optional
    // type lets an event without a time keep its place.
    QList<std::optional<QDateTime>> times;
    times.reserve(m_timeline->events.size());
    for (const TimelineEvent& event : m_timeline->events) {
        times.append(event.at);
    }
    m_cursor.reload(std::move(times));
    emit cursorChanged();
    // A replay that goes on keeps its pending wait, measured on the old list; the new gaps count
    // from the next step.
    if (!m_cursor.isPlaying) {
        m_playTimer.stop(); // the list shrank under a replay, or emptied
    }
    setIsLoading(false);
}

// The pointer leads into m_timeline, so it must not be kept across a load or an answer that
// replaces the timeline.
const TimelineEvent* TimelineModel::eventAt(qsizetype position) const {
    if (!m_timeline || position < 0 || position >= m_timeline->events.size()) {
        return nullptr;
    }
    return &m_timeline->events[position];
}

// The signal goes out before the timer is adjusted. A slot may therefore call another control:
// syncPlayback reads the cursor afresh and arms the wait for whatever state the slot left.
template <typename Change> void TimelineModel::control(Change change) {
    change(m_cursor);
    emit cursorChanged();
    syncPlayback();
}

void TimelineModel::togglePlay() {
    control([](ReplayCursor& cursor) { cursor.toggle(); });
}

void TimelineModel::pause() {
    control([](ReplayCursor& cursor) { cursor.pause(); });
}

void TimelineModel::stepForward() {
    control([](ReplayCursor& cursor) { cursor.stepForward(); });
}

void TimelineModel::stepBack() {
    control([](ReplayCursor& cursor) { cursor.stepBack(); });
}

void TimelineModel::jump(qsizetype position) {
    control([position](ReplayCursor& cursor) { cursor.seek(position); });
}

void TimelineModel::seek(double fraction) {
    control([fraction](ReplayCursor& cursor) { cursor.seekProgress(fraction); });
}

void TimelineModel::cycleSpeed() {
    control([](ReplayCursor& cursor) { cursor.cycleSpeed(); });
}

void TimelineModel::stop() {
    control([](ReplayCursor& cursor) { cursor.stop(); });
}

void TimelineModel::syncPlayback() {
    if (m_cursor.isPlaying) {
        waitForNext();
    } else {
        m_playTimer.stop();
    }
}

// Stopping first keeps a single wait even when a cursorChanged slot has just armed one. A cursor
// without a next delay arms nothing. A delay of 0.0625 s gives 62.5, so 62 ms.
void TimelineModel::waitForNext() {
    m_playTimer.stop();
    const std::optional<double> delay = m_cursor.delayToNext();
    if (!m_cursor.isPlaying || !delay) {
        return;
    }
    // Whole milliseconds, the fraction dropped.
    const auto wait = std::chrono::milliseconds(qint64(*delay * 1000));
    m_playTimer.start(wait, [this] {
        if (!m_cursor.isPlaying) {
            return;
        }
        // On the last event this clears isPlaying, so the waitForNext below returns without arming
        // and the chain ends.
        m_cursor.stepForward(); // stops playing on the last event
        emit cursorChanged();
        waitForNext();
    });
}

void TimelineModel::setTimeline(std::optional<ConversationTimeline> timeline) {
    if (timeline != m_timeline) {
        m_timeline = std::move(timeline);
        emit timelineChanged();
    }
}

void TimelineModel::setCursor(ReplayCursor cursor) {
    if (cursor != m_cursor) {
        m_cursor = std::move(cursor);
        emit cursorChanged();
    }
}

void TimelineModel::setIsLoading(bool loading) {
    if (loading != m_isLoading) {
        m_isLoading = loading;
        emit isLoadingChanged();
    }
}

void TimelineModel::setError(std::optional<QString> error) {
    if (error != m_error) {
        m_error = std::move(error);
        emit errorChanged();
    }
}

} // namespace parlane

#pragma once
// TimelineModel: the events of one chat's conversation, for the "Chronologie" tab of the side panel,
// and their replay. It keeps the last timeline received, the French message of the last failed load,
// a loading flag and a ReplayCursor that walks the events one after another.
//
// Loads are numbered and only the newest one's answer or failure is applied; a cancelled load changes
// nothing. A change of conversation stops the replay and clears timeline, error and cursor (the speed
// too) before anything else; loading the same conversation again keeps them while the request runs,
// and the answer keeps the cursor's position, held to the new number of events.
//
// The replay waits on the Clock: one single-shot wait at a time, in whole milliseconds, for the gap
// the cursor gives (ReplayCursor::delayToNext). Every control restarts the wait, so the next automatic
// step comes one full delay after the last control, at the current speed. Main thread only. Each
// observed field has a signal, emitted only on a real change, except `cursorChanged`, which every
// control emits once, moved or not.
#include "api/Call.h"
#include "api/Operation.h"
#include "models/ClockTimer.h"
#include "models/ConversationTimeline.h"
#include "streaming/ReplayCursor.h"

#include <QObject>
#include <QString>

#include <optional>

namespace parlane {

class APIClient;
class Clock;
struct APIError;

class TimelineModel final : public QObject {
    Q_OBJECT

public:
    explicit TimelineModel(Clock& clock, QObject* parent = nullptr);

    // The last timeline received for `conversationId`.
    const std::optional<ConversationTimeline>& timeline() const { return m_timeline; }
    const ReplayCursor& cursor() const { return m_cursor; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& conversationId() const { return m_conversationId; }
    // How many loads were started.
    qint64 generation() const { return m_generation; }
    // A wait for the next automatic step is pending.
    bool isWaiting() const { return m_playTimer.isActive(); }

    // Brings the timeline up to date for `conversation`. Without one nothing is sent and `isLoading`
    // becomes false. The call is bound to this model; aborting it changes nothing here. Returns the
    // call (inactive when nothing was sent).
    Call load(const std::optional<QString>& conversation, APIClient& client);
    // The event at `position`, or null.
    const TimelineEvent* eventAt(qsizetype position) const;

    // ---- replay controls ----
    void togglePlay();
    void pause();
    void stepForward();
    void stepBack();
    void jump(qsizetype position);
    void seek(double fraction);
    void cycleSpeed();
    // Back to no current event, not playing.
    void stop();

signals:
    void timelineChanged();
    void cursorChanged();
    void isLoadingChanged();
    void errorChanged();
    void conversationIdChanged();

private:
    void answered(qint64 generation, Result<ConversationTimeline, APIError> answer);
    // Runs `change` on the cursor, announces it once, and restarts or drops the wait to match.
    template <typename Change> void control(Change change);
    // Waits afresh when playing, else drops the wait.
    void syncPlayback();
    void waitForNext();
    void setTimeline(std::optional<ConversationTimeline> timeline);
    void setCursor(ReplayCursor cursor);
    void setIsLoading(bool loading);
    void setError(std::optional<QString> error);

    std::optional<ConversationTimeline> m_timeline;
    ReplayCursor m_cursor;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_conversationId;
    qint64 m_generation = 0;
    ClockTimer m_playTimer;
};

} // namespace parlane

#pragma once
// ReplayCursor: the position, play flag and speed of a conversation timeline's replay, and the wait
// before the next event: the real gap scaled down, kept between a floor and a ceiling, divided by
// the speed. A plain value: the timeline model owns the clock and the waiting.
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace parlane {

class ReplayCursor {
public:
    enum class Speed { X1 = 1, X2 = 2, X4 = 4 };
    static constexpr std::array<Speed, 3> allSpeeds{Speed::X1, Speed::X2, Speed::X4};
    // "1×", "2×", "4×".
    static QString label(Speed speed);
    // X1 → X2 → X4 → X1.
    static Speed next(Speed speed);
    static double divisor(Speed speed) { return double(int(speed)); }
    // 1, 2 and 4 only.
    static std::optional<Speed> speedFromRaw(int raw);

    explicit ReplayCursor(QList<std::optional<QDateTime>> times = {});

    qsizetype count() const { return times.size(); }
    bool isEmpty() const { return times.isEmpty(); }
    bool isAtEnd() const { return index && *index >= count() - 1; }
    bool canStepBack() const { return index && *index > 0; }
    bool canStepForward() const { return count() > 0 && (!index || *index < count() - 1); }
    double progress() const;
    // Seconds between the current and the next event; none without both times.
    std::optional<double> gapToNext() const;
    // Seconds to wait before stepping to the next event; none when there is no next event.
    std::optional<double> delayToNext() const;

    void reload(QList<std::optional<QDateTime>> newTimes);
    bool stepForward();
    bool stepBack();
    void seek(qsizetype position);
    // A fraction of the timeline, clamped to 0…1; a fraction that is not a number changes nothing.
    void seekProgress(double fraction);
    void play();
    void pause() { isPlaying = false; }
    void toggle();
    void stop();
    void cycleSpeed() { speed = next(speed); }

    QList<std::optional<QDateTime>> times;
    std::optional<qsizetype> index;
    bool isPlaying = false;
    Speed speed = Speed::X1;
    double timeScale = 0.25;
    double minDelay = 0.4; // seconds, before the speed
    double maxDelay = 2.5; // seconds, before the speed

    bool operator==(const ReplayCursor&) const = default;

private:
    // Moves to `position` (already within bounds); playing stops on the last event.
    void land(qsizetype position);
};

} // namespace parlane

/*
 * Moves an optional index through a list of optional event times and works out how long to wait
 * before the next step. No index means the replay stands before the first event, so the first step
 * lands on 0. Forward steps and seeks go through land(), which ends playing on the last event; the
 * owner waits delayToNext(), then calls stepForward().
 */
#include "streaming/ReplayCursor.h"

#include <algorithm>
#include <cmath>

namespace parlane {

QString ReplayCursor::label(Speed speed) {
    return QString::number(int(speed)) + QChar(0x00D7);
}

ReplayCursor::Speed ReplayCursor::next(Speed speed) {
    switch (speed) {
    case Speed::X1:
        return Speed::X2;
    case Speed::X2:
        return Speed::X4;
    case Speed::X4:
        return Speed::X1;
    }
    return Speed::X1;
}

std::optional<ReplayCursor::Speed> ReplayCursor::speedFromRaw(int raw) {
    for (Speed speed : allSpeeds) {
        if (int(speed) == raw) {
            return speed;
        }
    }
    return std::nullopt;
}

ReplayCursor::ReplayCursor(QList<std::optional<QDateTime>> times)
    : times(std::move(times)) {}

double ReplayCursor::progress() const {
    if (!index) {
        return 0;
    }
    // A single event counts as fully played, which also avoids dividing by zero. Progress goes by
    // index, not time: index 2 of 5 events gives 2 / 4 = 0.5.
    if (count() < 2) {
        return 1;
    }
    return double(*index) / double(count() - 1);
}

std::optional<double> ReplayCursor::gapToNext() const {
    if (!index || *index + 1 >= count()) {
        return std::nullopt;
    }
    const std::optional<QDateTime>& current = times[*index];
    const std::optional<QDateTime>& following = times[*index + 1];
    if (!current || !following) {
        return std::nullopt;
    }
    // Times that run backwards give a gap of 0, not a negative one.
    return std::max(0.0, double(current->msecsTo(*following)) / 1000.0);
}

// With the default settings a 4 s gap scales to 1 s, or 0.5 s at X2; a 60 s gap scales to 15 s and
// is cut to 2.5 s; an unknown gap waits the 0.4 s floor.
std::optional<double> ReplayCursor::delayToNext() const {
    if (!index || *index + 1 >= count()) {
        return std::nullopt;
    }
    double wait = minDelay;
    if (const std::optional<double> gap = gapToNext()) {
        // The ceiling wins when the two bounds cross.
        wait = std::min(std::max(*gap * timeScale, minDelay), maxDelay);
    }
    return wait / divisor(speed);
}

void ReplayCursor::reload(QList<std::optional<QDateTime>> newTimes) {
    times = std::move(newTimes);
    // The index keeps its number across a reload; only one past the new end is pulled back to the
    // last event.
    if (index && *index >= count()) {
        index = isEmpty() ? std::nullopt : std::optional<qsizetype>(count() - 1);
    }
    if (isEmpty() || (index && *index >= count() - 1)) {
        isPlaying = false;
    }
}

bool ReplayCursor::stepForward() {
    if (isEmpty() || (index && *index >= count() - 1)) {
        isPlaying = false;
        return false;
    }
    land(index ? *index + 1 : 0);
    return true;
}

bool ReplayCursor::stepBack() {
    if (!canStepBack()) {
        return false;
    }
    --*index;
    return true;
}

void ReplayCursor::seek(qsizetype position) {
    if (isEmpty()) {
        index.reset();
        return;
    }
    land(std::clamp<qsizetype>(position, 0, count() - 1));
}

void ReplayCursor::seekProgress(double fraction) {
    // std::clamp lets NaN through, and converting NaN to an integer is undefined.
    if (isEmpty() || std::isnan(fraction)) {
        return;
    }
    const double scaled = std::round(std::clamp(fraction, 0.0, 1.0) * double(count() - 1));
    land(std::clamp<qsizetype>(qsizetype(scaled), 0, count() - 1));
}

void ReplayCursor::play() {
    if (isEmpty()) {
        return;
    }
    // Playing from the last event starts over; from the middle it resumes in place. A single event
    // is shown without playing.
    if (!index || *index >= count() - 1) {
        index = 0;
    }
    isPlaying = count() != 1 && *index < count() - 1;
}

void ReplayCursor::toggle() {
    if (isPlaying) {
        isPlaying = false;
    } else {
        play();
    }
}

void ReplayCursor::stop() {
    index.reset();
    isPlaying = false;
}

void ReplayCursor::land(qsizetype position) {
    index = position;
    if (position == count() - 1) {
        isPlaying = false;
    }
}

} // namespace parlane

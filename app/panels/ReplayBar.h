#pragma once
// The replay's controls above the event list: step back, play or pause, step forward, the position
// ("12 événements", then "3 / 12"), the speed chip (1×, 2×, 4×) and, below them, the scrubber. Each
// control calls the TimelineModel; the bar follows the model's cursor.
#include <QWidget>

namespace parlane {

class ChipButton;
class FigureLabel;
class IconButton;
class ReplayScrubber;
class TimelineModel;

class ReplayBar : public QWidget {
    Q_OBJECT

public:
    explicit ReplayBar(TimelineModel& model, QWidget* parent = nullptr);

    IconButton* stepBackButton() const { return m_back; }
    IconButton* playButton() const { return m_play; }
    IconButton* stepForwardButton() const { return m_forward; }
    FigureLabel* position() const { return m_position; }
    ChipButton* speedButton() const { return m_speed; }
    ReplayScrubber* scrubber() const { return m_scrubber; }

private:
    void refresh();

    TimelineModel& m_model;
    IconButton* m_back;
    IconButton* m_play;
    IconButton* m_forward;
    FigureLabel* m_position;
    ChipButton* m_speed;
    ReplayScrubber* m_scrubber;
};

} // namespace parlane

#pragma once
// The replay's position bar under the controls: a 3 px track, the played part in the accent colour
// and, for 2 to 60 events, one 5 px mark per event, filled once the replay has reached it. A click or
// a drag anywhere asks to seek to the pointer's fraction of the width; the arrow keys move one event.
// The played part follows the progress with `springSnappy` (a jump under reduced motion). Disabled
// with fewer than two events.
#include <QAbstractSlider>
#include <QList>
#include <QPointF>

#include <algorithm>

namespace parlane {

class ReplayScrubber : public QAbstractSlider {
    Q_OBJECT
    Q_PROPERTY(qreal shownProgress READ shownProgress WRITE setShownProgress)

public:
    static constexpr int barHeight = 14;
    static constexpr int trackHeight = 3;
    static constexpr int markSize = 5;
    static constexpr int maxMarks = 60;

    explicit ReplayScrubber(QWidget* parent = nullptr);

    // The cursor's progress (0 to 1), the number of events, and whether the replay has started.
    void setState(double progress, qsizetype count, bool started);
    double progress() const { return m_progress; }
    qsizetype count() const { return m_count; }
    bool started() const { return m_started; }

    bool showsMarks() const { return m_count >= 2 && m_count <= maxMarks; }
    // The marks' centres, and whether each is filled.
    QList<QPointF> markCentres() const;
    QList<bool> filledMarks() const;
    // The played part's width as drawn now.
    qreal playedWidth() const;
    // "50 %".
    QString valueText() const;
    // Seeks one event on (1) or back (-1) from the progress; nothing below two events.
    void stepBy(int direction);

    qreal shownProgress() const { return m_shown; }
    void setShownProgress(qreal progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A fraction of the timeline, from 0 to 1 (the model holds it to its bounds).
    void seekRequested(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void seekAt(qreal x);
    qreal usableWidth() const { return std::max(1, width()); }

    double m_progress = 0;
    qsizetype m_count = 0;
    bool m_started = false;
    qreal m_shown = 0;
    bool m_updating = false;
};

} // namespace parlane

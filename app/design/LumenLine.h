#pragma once
// A thin line with a light sweeping along it, switched on while work is in progress (a streaming
// answer, a running lens, an arena column). Always 6 px high, transparent to the pointer. Inactive it
// draws nothing; with reduced motion it is a still capsule; otherwise a faint capsule with a bright
// segment crossing it every 2.4 s, repainted every frame only while active and visible. The sweep's
// phase comes from the wall clock, so every line on screen moves in step.
#include <QWidget>

#include <functional>

class QTimer;

namespace parlane {

class LumenLine : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal presence READ presence WRITE setPresence)

public:
    static constexpr int lineHeight = 6;
    static constexpr double sweepSeconds = 2.4;
    static constexpr int frameIntervalMs = 16;

    // Seconds since the reference date 2001-01-01 00:00:00 UTC; the real clock unless a test gives one.
    using TimeSource = std::function<double()>;

    explicit LumenLine(bool active = false, qreal cornerInset = 0, QWidget* parent = nullptr);

    bool active() const { return m_active; }
    // Fades the line in or out (`fadeQuick`).
    void setActive(bool active);
    qreal cornerInset() const { return m_cornerInset; }
    void setCornerInset(qreal inset);
    void setTimeSource(TimeSource source);

    // The fade of an activation, 0…1.
    qreal presence() const { return m_presence; }
    void setPresence(qreal presence);
    // Whether the line repaints on every frame right now.
    bool isAnimating() const;

    // The sweep's phase (0…1) at `seconds` since the reference date.
    static double phase(double seconds);
    // The bright segment in a band of `width` with `inset` at both ends, at `phase`; empty when the band
    // (width less both insets) is 20 or less.
    static QRectF highlightRect(qreal width, qreal height, qreal inset, double phase);
    static double secondsSinceReferenceDate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, lineHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();
    void paintSweep(QPainter& painter, qreal band);

    bool m_active;
    qreal m_cornerInset;
    qreal m_presence;
    TimeSource m_time;
    QTimer* m_frames;
};

} // namespace parlane

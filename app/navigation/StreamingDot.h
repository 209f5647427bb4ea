#pragma once
// StreamingDot: the small dot of a conversation row whose answer is being generated. It fades to 35 %
// and back (0.9 s each way, ease-in-out) for as long as dots are shown, and stands still at full
// opacity when motion is reduced.
//
// The application has one pulse: one animation whose phase every painted dot reads, so a hundred
// streaming rows cost one timer. Views that show dots hold it (acquire/release) and repaint only their
// visible dots on `pulsed`. Main thread only.
#include <QObject>
#include <QPointF>

class QPainter;
class QVariantAnimation;

namespace parlane {

class StreamingDot final : public QObject {
    Q_OBJECT

public:
    static constexpr qreal diameter = 6;
    static constexpr qreal dimOpacity = 0.35;
    static constexpr int halfCycleMs = 900;

    static StreamingDot& shared();

    // A view starts or stops showing dots; the pulse runs while one does and motion is allowed.
    void acquire();
    void release();
    bool isPulsing() const;

    // The opacity every dot is drawn with now: 1 at rest or under reduced motion.
    qreal opacity() const;
    // The opacity at a point of the cycle, `elapsedMs` after the pulse began.
    static qreal opacityAt(int elapsedMs);

    // Draws one dot centred on `centre` in the accent colour at the current opacity.
    static void paint(QPainter& painter, const QPointF& centre);

signals:
    // The opacity moved: repaint the dots on screen.
    void pulsed();

private:
    StreamingDot();
    void follow();

    QVariantAnimation* m_animation;
    int m_users = 0;
};

} // namespace parlane

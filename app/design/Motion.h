#pragma once
// The named animations and `Motion`, the one way a view animates a change so that reduced motion is
// honoured everywhere.
#include <QByteArray>
#include <QEasingCurve>
#include <QVariant>

class QObject;
class QVariantAnimation;

namespace parlane {

// A named animation. Springs run as an ease-out of the spring's response: with these damping
// fractions a spring has settled by then, without a visible overshoot.
struct Animation {
    enum class Kind { spring, easeOut };

    Kind kind = Kind::easeOut;
    double seconds = 0;         // a spring's response, an ease-out's duration
    double dampingFraction = 1; // springs only

    int durationMs() const;
    QEasingCurve easingCurve() const;

    bool operator==(const Animation&) const = default;
};

// Quick state changes of controls.
inline constexpr Animation springSnappy{Animation::Kind::spring, 0.28, 0.86};
// Larger layout changes.
inline constexpr Animation springSmooth{Animation::Kind::spring, 0.42, 0.88};
// The stand-in whenever motion is reduced; also a few short transitions.
inline constexpr Animation fadeQuick{Animation::Kind::easeOut, 0.14, 1};

class Motion {
public:
    // The animation to run for a request: `fadeQuick` when motion is reduced, else the request.
    static Animation resolve(const Animation& requested, bool reduceMotion);
    // The same, with the reduce-motion input of the design tokens.
    static Animation resolve(const Animation& requested);

    // Animates `property` of `target` to `value`. A value equal to the current one animates nothing
    // and gives null; otherwise the running animation (owned by `target`, deleted when it ends). A new
    // call for the same property takes over from the running one, starting where it stands.
    static QVariantAnimation* animate(QObject* target, const QByteArray& property, const QVariant& value,
                                      const Animation& animation);
};

} // namespace parlane

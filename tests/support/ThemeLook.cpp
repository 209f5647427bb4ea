/*
 * Judges whether two pictures of a widget tree match, and takes such pictures once a window has
 * come to rest. `settledLook` runs pending events, asks `animating` whether a passing movement is
 * still under way, and grabs the window until two grabs in a row are equal. `sameLook` counts the
 * pixels that differ beyond the tolerance and, when there are too many, names the widgets under
 * the densest patch of them. Nothing is kept between calls.
 */
#include "support/ThemeLook.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace parlane::test {

namespace {

// A channel off by exactly `tolerance` still matches: at 12, 100 against 112 is equal and 100
// against 113 differs. Alpha is not compared.
bool differs(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
           std::abs(qBlue(a) - qBlue(b)) > tolerance;
}

QString rectText(const QRect& rect) {
    return QStringLiteral("%1×%2 at (%3, %4)")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

// The object names (or class names) from `root` down to the deepest widget at `point`.
QString widgetPath(QWidget& root, QPoint point) {
    // The climb stops below `root`, so `root` is not named; a point over no child leaves the list
    // empty and gives the fallback text.
    QStringList names;
    for (QWidget* widget = root.childAt(point); widget != nullptr && widget != &root;
         widget = widget->parentWidget()) {
        names.prepend(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                     : widget->objectName());
    }
    return names.isEmpty() ? QStringLiteral("(the window itself)") : names.join(QStringLiteral(" > "));
}

} // namespace

::testing::AssertionResult sameLook(const QImage& live, const QImage& fresh, QWidget& freshRoot,
                                    LookTolerance tolerance) {
    // The loops below read both pictures by the size of the first, so unequal sizes must end here
    // or rows would be read past their end.
    if (live.size() != fresh.size()) {
        return ::testing::AssertionFailure()
               << "the pictures differ in size: " << live.width() << "×" << live.height() << " against "
               << fresh.width() << "×" << fresh.height();
    }
    const QImage a = live.convertToFormat(QImage::Format_RGB32);
    const QImage b = fresh.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    QRect bounds;
    // The differing pixels, one row of 32-pixel tiles at a time, to name the worst tile's widgets.
    constexpr int tile = 32;
    // Keyed by tile column and row: pixel (70, 40) counts in tile {2, 1}.
    std::map<std::pair<int, int>, int> perTile;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (differs(rowA[x], rowB[x], tolerance.channelTolerance)) {
                ++count;
                bounds |= QRect(x, y, 1, 1);
                ++perTile[{x / tile, y / tile}];
            }
        }
    }
    if (count <= tolerance.allowedPixels) {
        return ::testing::AssertionSuccess();
    }
    const auto worst =
        std::max_element(perTile.begin(), perTile.end(),
                         [](const auto& left, const auto& right) { return left.second < right.second; });
    // The picture counts device pixels while `childAt` takes logical ones: tile {2, 1} has its
    // middle at (80, 48), which at a ratio of 2 is the point (40, 24).
    const qreal ratio = a.devicePixelRatio() > 0 ? a.devicePixelRatio() : 1.0;
    const QPoint centre(int((worst->first.first * tile + tile / 2) / ratio),
                        int((worst->first.second * tile + tile / 2) / ratio));
    return ::testing::AssertionFailure()
           << count << " pixels differ, within " << rectText(bounds).toStdString() << "; most around ("
           << centre.x() << ", " << centre.y() << "): " << widgetPath(freshRoot, centre).toStdString();
}

bool animating(const QWidget& window) {
    const QList<QAbstractAnimation*> animations = window.findChildren<QAbstractAnimation*>();
    return std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation* animation) {
        // An endless animation has a negative loop count; counting it would keep `settledLook`
        // waiting until its time is up.
        return animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0;
    });
}

// Running out of time is not reported: the last grab is returned as it is, or a null image when an
// animation ran all along.
QImage settledLook(QWidget& window) {
    QImage last;
    QImage current;
    (void)QTest::qWaitFor(
        [&] {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
            // Two equal pictures do not tell that an animation is over: its frames come every 16 ms,
            // and two quick grabs fall between two of them (a fade not yet at its first frame).
            if (animating(window)) {
                // Forgets the grab made before the animation, so both equal pictures must come
                // after its end.
                last = QImage();
                return false;
            }
            current = window.grab().toImage();
            const bool settled = !last.isNull() && current == last;
            last = current;
            return settled;
        },
        10'000);
    return current;
}

} // namespace parlane::test

#pragma once
// Whether a screen switched live to another appearance looks like the same screen built in it: two
// pictures of equal size, compared pixel by pixel. A pixel differs when one of its channels is off by
// more than `channelTolerance` (gradients and anti-aliasing drawn over another fill); the pictures
// match when at most `allowedPixels` differ (a text caret, a spinner's frame). A colour a widget kept
// from the other appearance covers a whole fill or a whole text, far more than that.
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace parlane::test {

struct LookTolerance {
    int channelTolerance = 12;
    int allowedPixels = 80;
};

// Passes when `live` and `fresh` match; the message gives how many pixels differ, where, and the
// widgets of `fresh` under the largest differing region.
::testing::AssertionResult sameLook(const QImage& live, const QImage& fresh, QWidget& freshRoot,
                                    LookTolerance tolerance = {});

// The picture of `window` once it stops changing (transitions and pending loads done): grabs, once no
// animation of the window that ends is running, until two grabs in a row are equal.
QImage settledLook(QWidget& window);
// Whether an animation of `window` (one of its descendants) that ends is running: a fade, an
// entrance. An endless one (a spinner's turn) is not counted; the pictures' tolerance covers it.
bool animating(const QWidget& window);

} // namespace parlane::test

#pragma once
// The layout check that gallery and screen tests assert: what a user sees of a widget tree as it is
// laid out now, once what moves has come to rest. Widgets a scroll area holds wholly out of view are
// not looked at. It reports
// - a visible widget cut by one of its ancestors, unless that ancestor is the viewport of a scroll
//   area that can scroll to it (scroll bar not switched off, and a range to move);
// - a tab of a tab bar that is outside the bar's visible part, narrower than its title needs, or
//   whose click something else would take; a button whose click something else would take;
// - a label or button that is not made to elide and is smaller than its text (the text shows
//   clipped); a combo box, a spin box or a date edit narrower than the value it shows; the
//   placeholder of an empty text area taller than the area;
// - a text cut as it is drawn (labels, item delegates and self-drawn widgets all cut through
//   `elidedText`, and the tree is drawn once while the cuts are recorded): a cut of information (a
//   figure, a count, a date, an amount, a unit, a model's name) always, a cut of prose (marked so
//   where it is drawn, its full text in a tooltip) when it leaves nothing to read;
// - a label of several lines narrower than one of its words (broken down to a letter a line);
// - a wrapping label broken into more lines than it needs while a stretch of its row (or of a row a
//   few parents up) takes room it could have had;
// - two visible siblings placed by the same layout that overlap;
// - a shown toast that covers a control the owner works with outside a scrolling area;
// - a table column narrower than the least width its view declares (TableColumns) or than its
//   header's title, or columns wider than their view that cannot be scrolled to.
// `layoutRecord` writes down the geometry of every visible widget, so that two builds of the same
// screen with the same data can be compared.
#include <QSize>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

class QWidget;

namespace parlane::test {

// The faults of the tree under `root` as it is laid out now, one line each; empty when sound.
QStringList layoutFaults(QWidget& root);

// One line per visible widget of the tree under `root`, once posted layout requests have all run: its
// path, geometry relative to `root`, and its text when it shows one.
QStringList layoutRecord(QWidget& root);

// Passes when `layoutFaults(root)` is empty once the posted layout requests have all run (until a
// pass of the event loop moves nothing); the message lists the faults.
::testing::AssertionResult soundLayout(QWidget& root);

// Passes when two records are the same; the message shows where they part.
::testing::AssertionResult sameLayout(const QStringList& first, const QStringList& second);

// The window sizes screens are checked at: the main window's default size, then its minimum size.
QSize defaultWindowSize();
QSize minimumWindowSize();
QList<QSize> checkedWindowSizes();

// The part of a main window of `window` size that its detail column gives a library or chat screen:
// the window less the sidebar at its ideal width, the splitter's handle and the menu bar.
QSize detailColumnSize(QSize window);
// The detail column of a main window at its default size.
inline QSize defaultDetailSize() {
    return detailColumnSize(defaultWindowSize());
}

// Lays `screen` out at `place(window)` for each checked window size (no smaller than the screen's
// least size: a window never gets narrower than what it shows needs), in light then dark, lets
// `settle` run (pending loads) and checks the layout each time. A screen with a side panel gives
// `showSidePanel`, and each size is checked with the panel closed, then open. Leaves the screen in
// the appearance it had, at the default size, its side panel closed.
::testing::AssertionResult soundAtWindowSizes(QWidget& screen, const std::function<QSize(QSize)>& place,
                                              const std::function<void()>& settle = {},
                                              const std::function<void(bool open)>& showSidePanel = {});

} // namespace parlane::test

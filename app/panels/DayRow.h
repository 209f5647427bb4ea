#pragma once
// The header the timeline draws before the first event of each day: the day, abbreviated month and
// year in capitals, in `muted` small caps spacing, lined up with the rows' text column. Drawn by the
// list itself (it is never a widget): text, height and painting.
#include <QDateTime>
#include <QFont>
#include <QString>

class QPainter;
class QRectF;

namespace parlane {

struct DayRow {
    static constexpr int leadingPadding = 44;
    static constexpr int topPadding = 8;
    static constexpr int bottomPadding = 4;

    // "14 JANV. 2026": the local day of `date`.
    static QString text(const QDateTime& date);
    static const QFont& font();
    static int height();
    // Draws the header of `date` in `rect` (the full width of the list, `height()` high).
    static void paint(QPainter& painter, const QRectF& rect, const QDateTime& date);
};

} // namespace parlane

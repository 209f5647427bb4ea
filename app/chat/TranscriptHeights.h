#pragma once
// TranscriptHeights: the height of every transcript row and where each one starts, for a list far
// longer than the rows that have widgets. A row's height is estimated from its message until its
// widget is measured at the column's width; a new width turns every measurement back into an
// estimate, to be measured again when the row is next shown. Tops are prefix sums, recomputed only
// after a change. Pure, main thread.
#include "models/Message.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace parlane {

class TranscriptHeights {
public:
    // Above the first row, and between two rows.
    static constexpr int topPadding = 18;
    static constexpr int spacing = 22;

    // A guess of a message row's height at `width` for a base font size, from its text and parts.
    static int estimate(const Message& message, int width, qreal fontSize);
    // A first guess from the length of the message's text alone, read without its text or parts:
    // reading every text of a conversation of ten thousand messages takes tens of milliseconds.
    static int roughEstimate(const Message& message, int width, qreal fontSize);

    // The rows in their order. Ids already known keep their height; `estimateFor` gives the others'
    // (by position in `ids`); ids no longer listed are forgotten.
    void setOrder(const QStringList& ids, const std::function<int(int index)>& estimateFor);
    // A height to keep until the row is measured (a listed id).
    void setEstimate(const QString& id, int height);
    // A better guess for a listed row not measured yet; a measured row keeps its height. `at` is where
    // the row stood when the guess was made: found there, it is not looked up by id.
    void improveEstimate(const QString& id, int height, int at = -1);

    int count() const { return int(m_ids.size()); }
    const QString& idAt(int index) const { return m_ids[index]; }
    // -1 for an id not listed.
    int indexOf(const QString& id) const { return m_index.value(id, -1); }
    int top(int index) const;
    int height(int index) const { return m_entries[index].height; }
    int bottom(int index) const { return top(index) + height(index); }
    // Everything, from the top padding to `bottomInset` under the last row.
    int contentHeight(int bottomInset) const;
    // The first row whose extent (with the spacing below it) reaches below `y`; count() - 1 past the
    // end, -1 when there is no row.
    int indexAt(int y) const;

    // The width measurements are for.
    int width() const { return m_width; }
    void setWidth(int width);
    bool isMeasured(const QString& id) const;
    // True when the height changed.
    bool setMeasured(const QString& id, int height);
    // The row's height is to be measured again (its content changed).
    void forget(const QString& id);
    // Every height becomes an estimate again (a new font size, reasoning shown or hidden).
    void forgetMeasurements();
    // How many rows have a measured height (benchmarks, tests).
    int measuredCount() const;

private:
    struct Entry {
        int height = 0;
        bool measured = false;
    };
    void invalidateTops() { m_topsValid = false; }
    void computeTops() const;

    // By position: a list of ten thousand rows sums its heights in microseconds.
    QStringList m_ids;
    QHash<QString, int> m_index;
    QList<Entry> m_entries;
    int m_width = 0;
    mutable QList<int> m_tops;
    mutable bool m_topsValid = false;
};

} // namespace parlane

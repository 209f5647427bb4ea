#pragma once
// LazyCardList: a vertically scrolling column of cards in which only the cards near the visible part
// exist as widgets: those within three quarters of a viewport of it are made (and measured at the
// column's width), and those more than three viewports away are released. Cards not yet measured
// take an estimated height. The column is at most `maximumWidth` wide, centred, with `margin` around
// it and `spacing` between cards.
//
// The host hands over the ids of its rows in order and a factory that makes the card of one row;
// `setRows` remakes the cards that exist (the content may have changed) and keeps the measured
// heights of ids still listed, so a list refreshed in place does not jump. A host may also take back
// the cards the list lets go (`setKeeper`), to hand them out again from its factory when their rows
// come back unchanged. Main thread only.
#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace parlane {

class LazyCardList : public QAbstractScrollArea {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*(qsizetype index, QWidget* parent)>;
    // Offered each card the list lets go, hidden; returns true when it keeps the card, which the list
    // then forgets (otherwise the list deletes it).
    using Keeper = std::function<bool(QWidget* card)>;

    static constexpr int maximumColumnWidth = 860;
    static constexpr int margin = 16;
    static constexpr int spacing = 10;

    LazyCardList(int estimatedHeight, QWidget* parent = nullptr);

    void setRows(const QStringList& ids, Factory factory);
    void setKeeper(Keeper keeper) { m_keeper = std::move(keeper); }
    const QStringList& ids() const { return m_ids; }
    // The card of row `index`, when it exists now.
    QWidget* card(qsizetype index) const;
    // The cards that exist, in row order.
    QList<QWidget*> cards() const;
    // The column's width and its total height.
    int columnWidth() const;
    int contentHeight() const;
    // Scrolls so that row `index` is visible and makes it.
    void ensureVisible(qsizetype index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    int heightOf(qsizetype index) const;
    int topOf(qsizetype index) const;
    void recomputeTops();
    // Makes and measures the cards near the visible part, drops the far ones, places them all.
    void layoutCards();
    void release(qsizetype index);
    // Hides a card the list lets go and hands it to the keeper, or deletes it.
    void discard(QWidget* card);

    int m_estimate;
    QStringList m_ids;
    Factory m_factory;
    Keeper m_keeper;
    QHash<QString, int> m_heights; // measured at m_measuredWidth
    int m_measuredWidth = -1;
    QList<int> m_tops; // prefix sums, one more than rows
    QHash<qsizetype, QPointer<QWidget>> m_cards;
    bool m_laying = false;
};

} // namespace parlane

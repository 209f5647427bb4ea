#pragma once
// One event of the "Chronologie" tab: a rail with the kind's icon, a header (the kind's title, the
// variant badge, the time of day), the kind's detail lines, the whole row one button that moves the
// replay to the event. The row draws everything itself, at half opacity for an event off the visible
// thread, on the soft accent when the replay stands on it; only a branch's "Ouvrir la branche" is a
// child button. Read by assistive technologies as one button (selected when current) named by its
// spoken label, with an "Ouvrir la branche" action when the event leads to another conversation.
//
// The list reuses rows: `setEvent` gives a row another event. Heights come from `heightFor`, which
// depends only on the lines and the width, so the list can measure events without rows. A row keeps
// what it painted and shows it again while its event, state, size and the appearance stay: scrolling
// and a replay step repaint every row on screen, but only a changed one paints anew.
#include "models/TimelineEvent.h"
#include "panels/TimelineDetails.h"

#include <QAbstractButton>
#include <QPixmap>

#include <optional>

namespace parlane {

class CatalogStore;
class ChipButton;

class TimelineRow : public QAbstractButton {
    Q_OBJECT

public:
    struct State {
        bool isCurrent = false;
        bool isFirst = false;
        bool isLast = false;
        bool reachable = false;
        bool canOpenBranch = false;
        bool operator==(const State&) const = default;
    };

    static constexpr int leadingPadding = 16;
    static constexpr int trailingPadding = 12;
    static constexpr int railWidth = 20;
    static constexpr int railSpacing = 8;
    // Where the text column starts: the day headers line up with it.
    static constexpr int textLeft = leadingPadding + railWidth + railSpacing;
    static constexpr int columnInset = 6;
    static constexpr int lineSpacing = 3;
    static constexpr int headerSpacing = 6;

    explicit TimelineRow(const CatalogStore& catalog, QWidget* parent = nullptr);

    // `lines` are the event's detail lines when the caller has them already (else they are made).
    void setEvent(const TimelineEvent& event, State state,
                  const std::optional<QList<TimelineDetailLine>>& lines = std::nullopt);
    const TimelineEvent& event() const { return m_event; }
    State state() const { return m_state; }
    const QList<TimelineDetailLine>& lines() const { return m_lines; }
    ChipButton* openBranchButton() const { return m_branchButton; }
    // Whether the variant badge shows, and its text.
    std::optional<QString> badge() const;

    // The height of a row with `lines` at `width`.
    static int heightFor(const QList<TimelineDetailLine>& lines, int width);

    QSize sizeHint() const override;

signals:
    // "Ouvrir la branche" was pressed (the button or the accessible action).
    void openBranchRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintContent(QPainter& painter) const;
    void repaintAnew();
    void paintRail(QPainter& painter) const;
    qreal paintHeader(QPainter& painter, qreal top) const;
    void paintLine(QPainter& painter, const TimelineDetailLine& line, const QRectF& rect) const;
    void placeBranchButton();

    const CatalogStore& m_catalog;
    TimelineEvent m_event;
    State m_state;
    QList<TimelineDetailLine> m_lines;
    QString m_title; // the kind's title and the time, formatted once per event
    QString m_time;
    ChipButton* m_branchButton = nullptr;
    // What was painted last (empty: to paint again).
    QPixmap m_painted;
};

} // namespace parlane

#pragma once
// The timeline's event list: a day header before the first event of each local day, one row per
// event in the order received, and the server's note after the last one, in a vertical scroll area
// inset 8 px at the top. Only the rows near the viewport exist (half a screen above and below):
// scrolling moves rows from one event to another instead of making new ones, and the heights of all
// events are measured without rows, once per timeline and width. Day headers and the note are drawn
// by the viewport itself.
#include "models/ConversationTimeline.h"
#include "panels/TimelineDetails.h"
#include "panels/TimelineRow.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace parlane {

class CatalogStore;

class TimelineList : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int topInset = 8;

    explicit TimelineList(const CatalogStore& catalog, QWidget* parent = nullptr);

    // The timeline shown (none: empty). An equal timeline keeps what is built.
    void setTimeline(const std::optional<ConversationTimeline>& timeline);
    // The replay's current event.
    void setCurrent(std::optional<qsizetype> index);
    // The ids of the messages in the transcript: their events are reachable.
    void setMessageIds(const QSet<QString>& ids);
    // Scrolls so that the row of `index` stands in the middle, with `springSmooth` or at once.
    void centreOn(qsizetype index, bool animated);

    // The row of `index` when it exists (near the viewport), else null.
    TimelineRow* rowFor(qsizetype index) const;
    // The rows that exist, shown or kept for reuse.
    int builtRowCount() const { return int(m_rows.size()); }
    // Where the entry of the event `index` stands in the content, and its height.
    QRect eventRect(qsizetype index) const;
    int contentHeight() const { return m_contentHeight; }
    // How many day headers the list draws.
    int dayHeaderCount() const;
    // How often the heights were measured (per timeline and width).
    int measurements() const { return m_measurements; }

signals:
    void rowSelected(qsizetype index);
    void openBranchRequested(qsizetype index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entry {
        enum class Kind { day, event, note };
        Kind kind = Kind::event;
        qsizetype event = -1;
        int top = 0;
        int height = 0;
    };

    void rebuildEntries();
    void layOut();
    void placeRows();
    TimelineRow::State stateOf(const TimelineEvent& event) const;
    int noteHeight(int width) const;
    const QList<int>& heightsFor(int width);
    // The first entry whose bottom is below `y`.
    qsizetype entryAt(int y) const;

    const CatalogStore& m_catalog;
    std::optional<ConversationTimeline> m_timeline;
    QList<QList<TimelineDetailLine>> m_lines;
    QList<bool> m_opensDay;
    QHash<int, QList<int>> m_heights; // event heights per width
    QList<Entry> m_entries;
    int m_contentHeight = 0;
    int m_laidOutWidth = -1;
    std::optional<qsizetype> m_current;
    QSet<QString> m_messageIds;
    QHash<qsizetype, TimelineRow*> m_shown;
    QList<TimelineRow*> m_rows;  // every row made
    QList<TimelineRow*> m_spare; // rows kept for reuse, hidden
    int m_measurements = 0;
};

} // namespace parlane

#pragma once
// PaletteDelegate: paints the palette's rows — section headers in small capitals, and entries with
// their symbol (or a model's mark and route badge), title and subtitle, the selected one on a soft
// accent. During the entrance each entry fades in and rises 4 px, a little later the further down it
// is (at most 8 steps of 24 ms); with reduced motion all fade together and nothing moves.
#include <QStyledItemDelegate>

namespace parlane {

class PaletteListModel;

class PaletteDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 34;
    static constexpr int rowSpacing = 1;
    static constexpr int markWidth = 22;
    static constexpr int entranceStepMs = 24;
    static constexpr int entranceSteps = 8;
    static constexpr int entranceMs = 280;
    static constexpr int reducedEntranceMs = 140;

    PaletteDelegate(const PaletteListModel& model, QObject* parent = nullptr);

    void setSelectedEntry(int entry) { m_selected = entry; }
    // Time since the palette appeared; at or past entranceEndMs() every row stands still.
    void setEntranceElapsed(int ms) { m_elapsed = ms; }
    int entranceEndMs() const;
    // The entry's opacity and downward offset at the current entrance time.
    qreal entranceOpacity(int entry) const;
    qreal entranceOffset(int entry) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintHeader(QPainter& painter, const QRect& rect, const QModelIndex& index) const;
    void paintEntry(QPainter& painter, const QRect& rect, const QModelIndex& index) const;

    const PaletteListModel& m_model;
    int m_selected = 0;
    int m_elapsed = 1 << 20;
};

} // namespace parlane

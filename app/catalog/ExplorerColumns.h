#pragma once
// The column titles above the explorer's rows, and the grid the titles and every row share: six
// columns 12 apart inside a 24-pixel inset — the model (all the width left, at least enough for a
// mark and a readable name), capabilities 92, context 62, input and output prices 74 each, and the
// actions 78. A row is never narrower than the grid's least width: a narrower table scrolls
// sideways, the titles with it. Titles in the caption font, upper-cased, muted, on the window
// background; decorative for screen readers.
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>

namespace parlane {

class ExplorerColumns : public QWidget {
    Q_OBJECT

public:
    enum Column { model, capabilities, context, inputPrice, outputPrice, actions };
    static constexpr int columnCount = 6;
    static constexpr qreal inset = 24;
    static constexpr qreal spacing = 12;
    static constexpr int height = 28;
    // The model column's least width: the mark and the first words of a name with its route badge.
    static constexpr qreal modelLeastWidth = 200;

    // The least width of a row: every column at its width, the model column at its least.
    static int leastRowWidth();
    // The columns' frames inside a row's frame, full height.
    static std::array<QRectF, columnCount> grid(const QRectF& row);
    // "Modèle", "Capacités", "Contexte", "Entrée / M", "Sortie / M", and none for the actions.
    static QString title(Column column);
    static Qt::Alignment alignment(Column column);

    explicit ExplorerColumns(QWidget* parent = nullptr);

    // Room kept on the right, so the titles line up with rows beside a scroll bar.
    void setTrailingInset(int inset);
    // The rows' width and how far they are scrolled sideways: the titles stand over their columns.
    void setScroll(int rowWidth, int offset);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_trailingInset = 0;
    int m_rowWidth = 0;
    int m_offset = 0;
};

} // namespace parlane

#pragma once
// Figures in four equal columns, 16 pixels apart, rows 14 apart, in reading order.
#include <QList>
#include <QWidget>

namespace parlane {

class FigureGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int columns = 4;

    // Takes ownership of the cells.
    explicit FigureGrid(const QList<QWidget*>& cells, QWidget* parent = nullptr);

    const QList<QWidget*>& cells() const { return m_cells; }

private:
    QList<QWidget*> m_cells;
};

} // namespace parlane

#pragma once
// The steps of a running lens, one row each: its state dot, then its label as plain text on at most
// two lines, in `text` while running and `text2` once ended. Each row is read as "label, state".
// `setSteps` keeps the rows of the steps it already shows, so a dot goes on pulsing, or settles, as its
// step changes.
#include "streaming/LensAccumulator.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace parlane {

class ElidedLabel;
class StateDot;

class LensSteps : public QWidget {
    Q_OBJECT

public:
    explicit LensSteps(QWidget* parent = nullptr);

    void setSteps(const QList<LensAccumulator::Step>& steps);
    int rowCount() const { return int(m_rows.size()); }
    StateDot* dot(int row) const { return m_rows[row].dot; }
    ElidedLabel* label(int row) const { return m_rows[row].label; }
    QWidget* rowWidget(int row) const { return m_rows[row].widget; }
    // "en cours", "terminé" or "interrompu".
    static QString stateWord(LensAccumulator::Step::State state);

private:
    struct Row {
        QString id;
        QWidget* widget;
        StateDot* dot;
        ElidedLabel* label;
    };
    void update(Row& row, const LensAccumulator::Step& step);

    QVBoxLayout* m_column;
    QList<Row> m_rows;
};

} // namespace parlane

#pragma once
// The sources of a research run inside its card: one `ResearchSourceRow` per source in the order
// given, or, without sources, a notice ("Recherche de sources en cours…" with a small spinner while
// the run is followed, "Aucune source." otherwise). A new list is applied by source number: rows of
// numbers that stay are updated in place, new numbers get a row where they belong, numbers gone lose
// theirs, so a source event touches one row whatever the length of the list. Rows have one height and
// are placed by the list itself, not by a layout: a row that changes only repaints, and a new row moves
// only the rows below it; the list keeps what it drew when it grows (Qt::WA_StaticContents), so a row
// added repaints that row, not the rows above it. Main thread only.
#include "models/ResearchSource.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace parlane {

class ActivityIndicator;
class ResearchSourceRow;

class ResearchSourceList : public QWidget {
    Q_OBJECT

public:
    explicit ResearchSourceList(QWidget* parent = nullptr);

    void setSources(const QList<ResearchSource>& sources, bool active);

    int rowCount() const { return int(m_rows.size()); }
    ResearchSourceRow* row(int index) const { return m_rows.value(index); }
    // How many rows were made since the list was built (a row kept across updates counts once).
    int rowsMade() const { return m_rowsMade; }
    // The notice shown without sources (hidden otherwise).
    QWidget* notice() const { return m_notice; }
    QLabel* noticeText() const { return m_noticeText; }

    static constexpr int spacing = 6;

private:
    class Rows;

    void applyNotice(bool empty, bool active);
    // Places rows from `first` on and sizes the rows' box to hold them all.
    void placeRows(qsizetype first);
    static int boxHeight(qsizetype rows);

    QVBoxLayout* m_column;
    QWidget* m_notice;
    ActivityIndicator* m_spinner;
    QLabel* m_noticeText;
    Rows* m_rowsBox;
    QList<ResearchSourceRow*> m_rows;
    int m_rowsMade = 0;
};

} // namespace parlane

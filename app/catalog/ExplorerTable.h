#pragma once
// The explorer's table: the column titles, a hairline, and the list of rows ("models-list"), painted
// by ExplorerRowDelegate over ExplorerListModel. A click on a row's data opens it, a toggle acts, the
// context menu (also on the Menu key, for the keyboard's row) offers every action; Return opens the
// keyboard's row. Every action goes out as actionRequested: the screen carries it out.
#include "catalog/ExplorerRow.h"

#include <QListView>
#include <QString>
#include <QWidget>

class QMenu;

namespace parlane {

class ExplorerColumns;
class ExplorerListModel;
class ExplorerRowDelegate;

class ExplorerTable : public QWidget {
    Q_OBJECT

public:
    ExplorerTable(ExplorerListModel& rows, QWidget* parent = nullptr);

    QListView* listView() const { return m_list; }
    ExplorerRowDelegate* delegate() const { return m_delegate; }
    ExplorerListModel& rows() const { return m_rows; }

    // The context menu of a model's row (null for the footnote); its actions emit actionRequested.
    QMenu* menuFor(int row, QWidget* parent);

signals:
    void actionRequested(const QString& modelId, parlane::ExplorerRowAction action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void request(int row, ExplorerRowAction action);
    void showMenu(int row, const QPoint& globalPosition);

    ExplorerListModel& m_rows;
    ExplorerColumns* m_columns = nullptr;
    QListView* m_list = nullptr;
    ExplorerRowDelegate* m_delegate = nullptr;
};

} // namespace parlane

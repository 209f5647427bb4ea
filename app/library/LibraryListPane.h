#pragma once
// The list column's content of a library screen, in one of four states: a centred progress indicator
// until the first load ends, the screen's own list, "… indisponibles" after a failed load that left
// nothing to show, or the screen's empty state. The screen keeps a `LibraryList` and hands its
// `display()` to `setDisplay` after each load.
#include "library/LibraryList.h"

#include <QStackedWidget>
#include <QString>

namespace parlane {

class ActivityIndicator;
class EmptyStateView;

class LibraryListPane : public QStackedWidget {
    Q_OBJECT

public:
    using Display = LibraryList<int>::Display;

    // `unavailableTitle` is the failed state's title ("Projets indisponibles"); `list` and `empty` are
    // the screen's own widgets, adopted by the pane.
    LibraryListPane(QWidget* list, EmptyStateView* empty, const QString& unavailableTitle,
                    QWidget* parent = nullptr);

    void setDisplay(Display display);
    Display display() const { return m_display; }

    QWidget* list() const { return m_list; }
    EmptyStateView* failedView() const { return m_failed; }
    EmptyStateView* emptyView() const { return m_empty; }
    ActivityIndicator* progress() const { return m_progress; }

    // The failed state's message, shared by every library list.
    static QString unavailableMessage();

private:
    Display m_display = Display::loading;
    QWidget* m_loading = nullptr;
    ActivityIndicator* m_progress = nullptr;
    QWidget* m_list = nullptr;
    EmptyStateView* m_failed = nullptr;
    EmptyStateView* m_empty = nullptr;
};

} // namespace parlane

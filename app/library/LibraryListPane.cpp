/*
 * Stacks four pages, loading, list, failed and empty, and shows the one matching the last display
 * state it was given. It decides nothing itself: setDisplay records the state and switches the
 * page.
 */
#include "library/LibraryListPane.h"

#include "design/ActivityIndicator.h"
#include "design/EmptyStateView.h"

#include <QGridLayout>

namespace parlane {

LibraryListPane::LibraryListPane(QWidget* list, EmptyStateView* empty, const QString& unavailableTitle,
                                 QWidget* parent)
    : QStackedWidget(parent)
    , m_list(list)
    , m_empty(empty) {
    m_loading = new QWidget(this);
    auto* centre = new QGridLayout(m_loading);
    m_progress = new ActivityIndicator(20, m_loading);
    centre->addWidget(m_progress, 0, 0, Qt::AlignCenter);
    m_failed = new EmptyStateView(QStringLiteral("exclamationmark.triangle"), unavailableTitle,
                                  unavailableMessage(), this);
    // Adding a page reparents it to the stack, which is how the caller's list and empty view
    // become owned by the pane.
    addWidget(m_loading);
    addWidget(m_list);
    addWidget(m_failed);
    addWidget(m_empty);
    // Matches the initial value of m_display, so display() and the visible page agree before the
    // first setDisplay.
    setCurrentWidget(m_loading);
}

QString LibraryListPane::unavailableMessage() {
    return QStringLiteral("Vérifie ta connexion puis actualise.");
}

void LibraryListPane::setDisplay(Display display) {
    m_display = display;
    switch (display) {
    case Display::loading:
        setCurrentWidget(m_loading);
        break;
    case Display::list:
        setCurrentWidget(m_list);
        break;
    case Display::failed:
        setCurrentWidget(m_failed);
        break;
    case Display::empty:
        setCurrentWidget(m_empty);
        break;
    }
}

} // namespace parlane

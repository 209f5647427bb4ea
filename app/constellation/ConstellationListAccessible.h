#pragma once
// How assistive technologies read the constellation's list: the list is one element of the list role
// whose children are its rows, one list item each, named by the row's spoken label ("Titre, 12 messages,
// 1 liens, projet Voyages"), selected with the list's selection, and carrying one action, "Ouvrir la
// conversation". Qt's own reading of a list view offers its items no action of ours, so the list gets
// its interface from a factory.
#include <QString>

#include <functional>

class QListView;

namespace parlane::ConstellationListAccessible {

// The name of the rows' action.
QString openAction();

// Call in the list's constructor, before the list gets its accessible name (the first accessibility
// event makes and keeps the interface). `open` runs with the row whose action was asked for.
void install(QListView* list, std::function<void(int row)> open);

} // namespace parlane::ConstellationListAccessible

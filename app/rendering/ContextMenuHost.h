#pragma once
// A view whose own context menu covers the selectable texts inside it (a message of the transcript): a
// right click on one of its texts (paragraphs, code) opens the view's menu, not the text's own "Copier /
// Tout sélectionner", and the view puts the copy of the text's selection at the top of its menu. The
// texts leave the event to the view (they ignore it, so Qt hands it to their parents). Texts anywhere
// else (a lens card, a research report, an artifact) keep their own menu. Main thread only.
class QMenu;
class QPoint;
class QWidget;

namespace parlane::ContextMenuHost {

// Makes `host` such a view.
void install(QWidget* host);
// Whether `text` stands inside such a view, which then shows the menu.
bool covers(const QWidget* text);
// Puts "Copier la sélection" and a separator at the top of `menu` when the text under `position` (in
// `host`'s coordinates), or else the text of `host` holding the focus, has a selection.
void addSelectionItems(QWidget* host, const QPoint& position, QMenu* menu);

} // namespace parlane::ContextMenuHost

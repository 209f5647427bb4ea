#pragma once
// SidebarList: the sidebar's list of rows, a flat tree view that draws its rows without asking the
// window system where the pointer is. QTreeView's own drawing does so at every paint, for the branch
// decorations a flat list never shows: on X11 that is a round trip to the server, paid at each frame
// of the streaming dot's pulse and at each hover. The rows are drawn as QTreeView draws them, by its
// drawRow, so that the delegate sees the same options (selected, current, hovered, focused).
#include <QTreeView>

namespace parlane {

class SidebarList final : public QTreeView {
    Q_OBJECT

public:
    explicit SidebarList(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace parlane

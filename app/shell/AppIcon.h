#pragma once
// The application's icon: the brand mark (the accent gradient tile with its two speech bubbles),
// shipped as app/shell/parlane.svg, which the run command also installs beside its desktop entry.
// Drawn once into the sizes desktops ask for, so that windows and the window manager get pixels
// without an SVG icon engine.
#include <QIcon>
#include <QString>

namespace parlane {

class AppIcon {
public:
    // The sizes the icon is drawn at, in pixels.
    static constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

    // Where the SVG lives among the application's resources.
    static QString resourcePath();
    // The icon, built on first use. Main thread only.
    static const QIcon& icon();
    // Makes it the icon of every window of the application (each window's title bar, task switcher
    // and _NET_WM_ICON). Called once the application object exists.
    static void install();
};

} // namespace parlane

#pragma once
// CommandPaletteOverlay: the layer a window puts over its content for the command palette. While the
// window's showPalette is set it covers the content with a black veil at 18 % (a click on it closes
// the palette) and shows a new CommandPalette 90 px below the top, centred; otherwise it is hidden.
// It fades in and out over 0.12 s. The palette is made anew at each showing and deleted after it
// closes, so its entries' actions, which run after the close, never need it.
#include "palette/CommandPalette.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace parlane {

class AppEnvironment;
class WindowModel;

class CommandPaletteOverlay final : public QWidget {
    Q_OBJECT

public:
    static constexpr int topOffset = 90;
    static constexpr qreal veilOpacity = 0.18;
    static constexpr int fadeMs = 120;

    // Covers `host` (following its size); the operations' `dismiss` is the overlay's own.
    CommandPaletteOverlay(WindowModel& window, AppEnvironment& environment,
                          CommandPalette::Operations operations, QWidget* host);

    CommandPalette* palette() const { return m_palette; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void place();
    void fade(bool in);

    WindowModel& m_window;
    AppEnvironment& m_environment;
    CommandPalette::Operations m_operations;
    QPointer<CommandPalette> m_palette;
    QPointer<CommandPalette> m_closing; // fading out
    QGraphicsOpacityEffect* m_effect = nullptr;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace parlane

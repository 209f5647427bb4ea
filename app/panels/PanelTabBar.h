#pragma once
// The side panel's tab bar: one button per tab on a `surface2` rounded track; the selected tab shows
// its title and takes all the width left, the others only their symbols. A pill (`surface` with a
// `border` outline) lies behind the selected tab. A change of selection runs one animation
// (`springSnappy`, `fadeQuick` under reduced motion) that slides and resizes the pill, widens the new
// tab, narrows the old one and cross-fades their titles. Clicking a tab writes the selection; a
// selection set from outside (menu, palette) animates the same way.
#include "shell/PanelTab.h"

#include <QAbstractButton>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace parlane {

// One tab of the bar: its symbol and, while selected, its title.
class PanelTabButton : public QAbstractButton {
    Q_OBJECT

public:
    PanelTabButton(PanelTab tab, QWidget* parent = nullptr);

    PanelTab tab() const { return m_tab; }
    // How much of the title shows, 0…1 (follows the bar's animation).
    qreal titlePresence() const { return m_titlePresence; }
    void setTitlePresence(qreal presence);
    // Widths of the button without its title, and with it.
    int compactWidth() const;
    int titledWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelTab m_tab;
    qreal m_titlePresence = 0;
};

class PanelTabBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)

public:
    static constexpr int buttonHeight = 26;
    static constexpr int buttonSpacing = 2;
    static constexpr int trackInset = 3;
    static constexpr int marginX = 12;
    static constexpr int marginY = 8;

    // The title and the symbol of each tab.
    static QString title(PanelTab tab);
    static QString symbol(PanelTab tab);

    // A bar of `tabs` (in the order of all tabs), `selection` selected.
    PanelTabBar(const QList<PanelTab>& tabs, PanelTab selection, QWidget* parent = nullptr);

    PanelTab selection() const { return m_selection; }
    // Selects `tab` with the animation; nothing when it is already selected or not in the bar.
    void setSelection(PanelTab tab);
    PanelTabButton* button(PanelTab tab) const;
    // The pill's rectangle at this moment.
    QRectF pillRect() const;

    // The animation's progress from the previous layout to the current one, 0…1.
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The owner clicked a tab (also the one already selected).
    void tabActivated(PanelTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The buttons' rectangles with `selected` selected, at the current width.
    QList<QRectF> layoutFor(PanelTab selected) const;
    void applyLayout();

    QList<PanelTabButton*> m_buttons;
    PanelTab m_selection;
    std::optional<PanelTab> m_previous;
    qreal m_progress = 1;
};

} // namespace parlane

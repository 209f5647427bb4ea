/*
 * Draws a row of tab buttons in which the selected one shows its title and takes the spare width,
 * while the others shrink to their symbol. A selection change records the old and new tabs and
 * runs a progress from 0 to 1. At each step applyLayout() blends the buttons between the two
 * settled layouts that layoutFor() computes, and hands each button the presence of its title. The
 * bar paints the track and the pill behind the buttons, with pillRect() blending the same layouts
 * so that the pill follows the selected button.
 */
#include "panels/PanelTabBar.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/Motion.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace parlane {

namespace {

constexpr int panelTabBarSymbolFrame = 16;
constexpr qreal panelTabBarSymbolSize = 12;
constexpr int labelSpacing = 5;
constexpr int paddingSelected = 10;
constexpr int paddingCompact = 8;
constexpr qreal trackRadius = 10;
constexpr qreal pillRadius = 7;

QFont panelTabBarTitleFont() {
    return DesignTokens::uiFont(13, QFont::Medium);
}

// Blends position and size alike: from x 10, width 32 to x 50, width 192, a progress of 0.25 gives
// x 20, width 72.
QRectF lerp(const QRectF& from, const QRectF& to, qreal progress) {
    const auto mix = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    return QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                  mix(from.height(), to.height()));
}

} // namespace

// ---- PanelTabButton ----

PanelTabButton::PanelTabButton(PanelTab tab, QWidget* parent)
    : QAbstractButton(parent)
    , m_tab(tab) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("panel-tab-") + rawValue(tab));
    setAccessibleName(PanelTabBar::title(tab));
    PlainText::setToolTip(this, PanelTabBar::title(tab));
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

// `presence` runs from 0, symbol only, to 1, full title; it drives both the title's opacity and
// the padding.
void PanelTabButton::setTitlePresence(qreal presence) {
    m_titlePresence = presence;
    update();
}

int PanelTabButton::compactWidth() const {
    // 8 + 16 + 8 = 32 px.
    return paddingCompact + panelTabBarSymbolFrame + paddingCompact;
}

int PanelTabButton::titledWidth() const {
    const qreal title = QFontMetricsF(panelTabBarTitleFont()).horizontalAdvance(PanelTabBar::title(m_tab));
    // The fixed parts add up to 41 px, so a title of 52.3 px gives 93.3, rounded up to 94 so that
    // it is not clipped.
    return int(std::ceil(paddingSelected + panelTabBarSymbolFrame + labelSpacing + title + paddingSelected));
}

QSize PanelTabButton::sizeHint() const {
    return QSize(isChecked() ? titledWidth() : compactWidth(), PanelTabBar::buttonHeight);
}

void PanelTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const QColor color = tokens.color(isChecked() ? ColorRole::text : ColorRole::muted);
    // The padding follows the title: 8 px without it, 10 px with it.
    const qreal padding = paddingCompact + (paddingSelected - paddingCompact) * m_titlePresence;
    const qreal middle = height() / 2.0;
    // The 12 px symbol is centred in its 16 px frame, 2 px in from the left. It therefore starts
    // at x = 10 without the title and slides to 12 as the padding grows.
    IconTable::paint(painter,
                     QRectF(padding + (panelTabBarSymbolFrame - panelTabBarSymbolSize) / 2,
                            middle - panelTabBarSymbolSize / 2, panelTabBarSymbolSize, panelTabBarSymbolSize),
                     PanelTabBar::symbol(m_tab), color);
    if (m_titlePresence > 0) {
        // Set after the symbol is painted, so only the title fades.
        painter.setOpacity(m_titlePresence);
        painter.setFont(panelTabBarTitleFont());
        painter.setPen(color);
        const qreal left = padding + panelTabBarSymbolFrame + labelSpacing;
        // The title keeps its full width; a narrowing button clips it while it fades.
        painter.setClipRect(rect());
        // The 2 px added to the measured width keep the last glyph from being cut by the text's
        // own rectangle.
        painter.drawText(
            QRectF(left, 0,
                   QFontMetricsF(panelTabBarTitleFont()).horizontalAdvance(PanelTabBar::title(m_tab)) + 2,
                   height()),
            Qt::AlignLeft | Qt::AlignVCenter, PanelTabBar::title(m_tab));
    }
}

// ---- PanelTabBar ----

QString PanelTabBar::title(PanelTab tab) {
    switch (tab) {
    case PanelTab::inspector:
        return QStringLiteral("Contexte");
    case PanelTab::timeline:
        return QStringLiteral("Chronologie");
    case PanelTab::lens:
        return QStringLiteral("Lens");
    case PanelTab::branches:
        return QStringLiteral("Branches");
    }
    // Reached only by a value that has no case above.
    return {};
}

QString PanelTabBar::symbol(PanelTab tab) {
    switch (tab) {
    case PanelTab::inspector:
        return QStringLiteral("gauge.with.dots.needle.33percent");
    case PanelTab::timeline:
        return QStringLiteral("clock.arrow.circlepath");
    case PanelTab::lens:
        return QStringLiteral("camera.aperture");
    case PanelTab::branches:
        return QStringLiteral("arrow.triangle.branch");
    }
    return {};
}

PanelTabBar::PanelTabBar(const QList<PanelTab>& tabs, PanelTab selection, QWidget* parent)
    : QWidget(parent)
    , m_selection(selection) {
    for (PanelTab tab : tabs) {
        auto* button = new PanelTabButton(tab, this);
        button->setChecked(tab == selection);
        button->setTitlePresence(tab == selection ? 1 : 0);
        // A click goes through setSelection() and is then announced, even when the tab was already
        // selected. setSelection() itself does not emit tabActivated, so a selection set from code
        // is not reported as a click.
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            setSelection(tab);
            emit tabActivated(tab);
        });
        m_buttons.append(button);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height in sizeHint() depends on constants alone, so it can be fixed once here.
    setFixedHeight(sizeHint().height());
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

// Gives null for a tab this bar was not built with.
PanelTabButton* PanelTabBar::button(PanelTab tab) const {
    for (PanelTabButton* button : m_buttons) {
        if (button->tab() == tab) {
            return button;
        }
    }
    return nullptr;
}

void PanelTabBar::setSelection(PanelTab tab) {
    if (tab == m_selection || button(tab) == nullptr) {
        // A checkable button toggles itself when clicked, so clicking the selected tab has just
        // unchecked it.
        if (PanelTabButton* current = button(m_selection)) {
            current->setChecked(true); // a click on the selected tab leaves it selected
        }
        return;
    }
    // Must be stored before m_selection is overwritten: it names the layout the animation starts
    // from.
    m_previous = m_selection;
    m_selection = tab;
    for (PanelTabButton* each : m_buttons) {
        each->setChecked(each->tab() == tab);
    }
    m_progress = 0;
    // At progress 0 this puts the buttons in the old selection's layout, ready for the first step.
    applyLayout();
    // Null means that no animation runs, so the final layout is applied at once.
    if (Motion::animate(this, "progress", 1.0, springSnappy) == nullptr) {
        setProgress(1);
    }
}

void PanelTabBar::setProgress(qreal progress) {
    m_progress = progress;
    applyLayout();
}

// The settled rectangles, in the order of m_buttons, as if `selected` had been chosen long ago.
// With four tabs and an inner width of 300, the three others take 3 × 32 = 96, leaving the
// selected one 204 less the three gaps. If no button has that tab, they all stay compact.
QList<QRectF> PanelTabBar::layoutFor(PanelTab selected) const {
    const qreal inset = marginX + trackInset;
    const qreal inner = width() - 2 * inset;
    qreal others = 0;
    for (PanelTabButton* button : m_buttons) {
        others += button->tab() == selected ? 0 : button->compactWidth();
    }
    const qreal spacing = buttonSpacing * std::max<qsizetype>(0, m_buttons.size() - 1);
    QList<QRectF> rects;
    qreal x = inset;
    for (PanelTabButton* button : m_buttons) {
        // In a bar too narrow for the row, the selected button keeps its compact width rather than
        // shrinking to nothing or below.
        const qreal width = button->tab() == selected
                                ? std::max<qreal>(button->compactWidth(), inner - others - spacing)
                                : button->compactWidth();
        rects.append(QRectF(x, marginY + trackInset, width, buttonHeight));
        x += width + buttonSpacing;
    }
    return rects;
}

void PanelTabBar::applyLayout() {
    const QList<QRectF> target = layoutFor(m_selection);
    // From progress 1 on, or with no earlier selection, both ends are the same layout, so blending
    // changes nothing.
    const QList<QRectF> start = m_previous && m_progress < 1 ? layoutFor(*m_previous) : target;
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        PanelTabButton* button = m_buttons[index];
        button->setGeometry(lerp(start[index], target[index], m_progress).toRect());
        // The two titles cross-fade: at progress 0.3 the new one has 0.3 and the old one 0.7. The
        // other buttons show none.
        const qreal presence = button->tab() == m_selection                 ? m_progress
                               : m_previous && button->tab() == *m_previous ? 1 - m_progress
                                                                            : 0;
        button->setTitlePresence(presence);
    }
    update();
}

// Blends the same layouts as applyLayout(), but without rounding to whole pixels.
QRectF PanelTabBar::pillRect() const {
    const QList<QRectF> target = layoutFor(m_selection);
    qsizetype selected = 0;
    qsizetype previous = -1;
    for (qsizetype index = 0; index < m_buttons.size(); ++index) {
        selected = m_buttons[index]->tab() == m_selection ? index : selected;
        // Stays -1 when there is no earlier selection, in which case the pill rests on the
        // selected button.
        previous = m_previous && m_buttons[index]->tab() == *m_previous ? index : previous;
    }
    if (m_buttons.isEmpty()) {
        return {};
    }
    if (previous < 0 || m_progress >= 1) {
        return target[selected];
    }
    return lerp(layoutFor(*m_previous)[previous], target[selected], m_progress);
}

QSize PanelTabBar::sizeHint() const {
    int width = 2 * (marginX + trackInset);
    // Adds up the settled widths, with the title on the selected tab only, whatever the
    // animation's progress.
    for (PanelTabButton* button : m_buttons) {
        width += button->tab() == m_selection ? button->titledWidth() : button->compactWidth();
    }
    width += buttonSpacing * int(std::max<qsizetype>(0, m_buttons.size() - 1));
    return QSize(width, buttonHeight + 2 * (marginY + trackInset));
}

QSize PanelTabBar::minimumSizeHint() const {
    // No minimum width, so the bar does not keep the panel from being narrowed.
    return QSize(0, sizeHint().height());
}

void PanelTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The constructor gives the buttons no geometry; they first get it here. During an animation,
    // both ends are computed again for the new width and the progress carries on.
    applyLayout();
}

void PanelTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(marginX, marginY, -marginX, -marginY), trackRadius,
                         trackRadius);
    painter.fillPath(track, tokens.color(ColorRole::surface2));
    if (m_buttons.isEmpty()) {
        return;
    }
    // Child widgets are painted after their parent, so the symbols and titles come out on top of
    // the pill.
    const QRectF pill = pillRect();
    QPainterPath shape;
    shape.addRoundedRect(pill, pillRadius, pillRadius);
    painter.fillPath(shape, tokens.color(ColorRole::surface));
    painter.setPen(QPen(tokens.color(ColorRole::border), 1));
    // Moving in by half a pixel lets the 1 px pen, which is centred on its path, stay inside the
    // pill; the radius shrinks by as much to follow the same corner.
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pillRadius - 0.5, pillRadius - 0.5);
}

} // namespace parlane

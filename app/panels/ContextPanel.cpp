/*
 * Hosts one tab panel at a time under a tab bar and swaps it when the window's selected tab
 * changes. A click on the bar only writes the tab to the window; the window's signal then comes
 * back to windowTabChanged(), which updates the bar and calls showPanel(). That method deletes the
 * old panel and builds the new one through makePanel(), while a still picture of the old one
 * covers the change. The panels read models owned by the stores, so the stores must outlive them.
 */
#include "panels/ContextPanel.h"

#include "api/Operation.h"
#include "chat/ChatViewModel.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/Motion.h"
#include "design/ToastCenter.h"
#include "panels/BranchesPanel.h"
#include "panels/ContextInspectorPanel.h"
#include "panels/LensPanel.h"
#include "panels/PanelStores.h"
#include "panels/PanelTabBar.h"
#include "panels/TimelinePanel.h"
#include "shell/WindowModel.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace parlane {

namespace {

// A picture of the panel that is leaving, fading out over the one coming in.
class FadingPicture final : public QWidget {
public:
    FadingPicture(const QPixmap& picture, QWidget* parent)
        : QWidget(parent)
        , m_picture(picture) {
        // The incoming panel is already live beneath the picture, so clicks have to pass through
        // to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity) {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_opacity = 1;
};

} // namespace

QList<PanelTab> ContextPanel::availableTabs() {
    return {PanelTab::inspector, PanelTab::timeline, PanelTab::lens, PanelTab::branches};
}

PanelTab ContextPanel::shownTab(PanelTab requested) {
    return availableTabs().contains(requested) ? requested : PanelTab::inspector;
}

ContextPanel::ContextPanel(ChatViewModel& chat, WindowModel& window, QWidget* parent, ToastCenter* toasts)
    : QWidget(parent)
    , m_chat(chat)
    , m_window(window)
    , m_stores(new PanelStores(chat.services().clock, this))
    , m_tabBar(new PanelTabBar(availableTabs(), shownTab(window.panelTab()), this))
    , m_host(new QWidget(this))
    , m_toasts(toasts) {
    setObjectName(QStringLiteral("context-panel"));
    setAccessibleName(QStringLiteral("context-panel"));
    setMinimumWidth(minimumPanelWidth);
    setMaximumWidth(maximumPanelWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabBar);
    column->addWidget(new Hairline(this));
    column->addWidget(m_host, 1);
    auto* hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The panel is not switched here, so a click takes the same path as a tab change made
    // elsewhere in the window.
    connect(m_tabBar, &PanelTabBar::tabActivated, this, [this](PanelTab tab) { m_window.setPanelTab(tab); });
    connect(&m_window, &WindowModel::panelTabChanged, this, &ContextPanel::windowTabChanged);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    // The members and the host's layout must exist by now, since showPanel() uses them. Nothing is
    // on screen yet, so there is no fade.
    showPanel(shownTab(window.panelTab()), false);
}

// Left to QObject, the children would be deleted in creation order, with m_stores ahead of m_host
// and the panel inside it.
ContextPanel::~ContextPanel() {
    // The panels read the stores: they go first.
    delete m_panel;
    m_panel = nullptr;
}

QSize ContextPanel::sizeHint() const {
    return QSize(idealPanelWidth, QWidget::sizeHint().height());
}

void ContextPanel::windowTabChanged() {
    const PanelTab tab = shownTab(m_window.panelTab());
    m_tabBar->setSelection(tab);
    // A window tab without a panel maps to the inspector; if that is already open, it is kept
    // rather than rebuilt.
    if (tab != m_current) {
        showPanel(tab, true);
    }
}

QWidget* ContextPanel::makePanel(PanelTab tab) {
    switch (tab) {
    case PanelTab::lens:
        return new LensPanel(m_chat, m_window, m_stores->lens(), m_toasts, m_host);
    case PanelTab::timeline:
        return new TimelinePanel(m_chat, m_window, m_stores->timeline(), m_host);
    case PanelTab::branches:
        return new BranchesPanel(m_chat, m_window, m_stores->branches(), m_toasts, m_host);
    case PanelTab::inspector:
        // Leaves the switch for the return below, which also serves a value that has no case, so
        // the result is never null.
        break;
    }
    return new ContextInspectorPanel(m_chat, m_stores->inspector(), m_host);
}

void ContextPanel::showPanel(PanelTab tab, bool animated) {
    // The picture has to be grabbed before the old panel is deleted below. The first panel and a
    // hidden window skip this step, having nothing to fade from.
    if (m_panel != nullptr && animated && isVisible()) {
        // On a quick second switch the earlier picture may still be fading; it is dropped so that
        // only one covers the host.
        delete m_fading;
        auto* picture = new FadingPicture(m_panel->grab(), m_host);
        picture->setGeometry(m_panel->geometry());
        picture->show();
        m_fading = picture;
        // The animation is a child of the picture, so deleting the picture early also ends it.
        auto* fade = new QVariantAnimation(picture);
        fade->setDuration(fadeMs);
        fade->setEasingCurve(fadeQuick.easingCurve());
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QVariantAnimation::valueChanged, picture,
                [picture](const QVariant& value) { picture->setOpacity(value.toReal()); });
        connect(fade, &QAbstractAnimation::finished, picture, &QObject::deleteLater);
        fade->start();
    }
    // The old panel goes before the new one is built, so two panels are never attached to the chat
    // and the stores together. On the first call the pointer is null and the delete does nothing.
    delete m_panel;
    m_current = tab;
    m_panel = makePanel(tab);
    m_host->layout()->addWidget(m_panel);
    // The QPointer is null again once the picture has been deleted, so the first panel appears
    // without an effect.
    if (m_fading != nullptr) {
        // The incoming panel fades in under the picture of the outgoing one.
        auto* effect = new QGraphicsOpacityEffect(m_panel);
        effect->setOpacity(0);
        m_panel->setGraphicsEffect(effect);
        // The animation belongs to the panel, not to the effect it drives, because the handler
        // below deletes that effect.
        auto* appear = new QPropertyAnimation(effect, "opacity", m_panel);
        appear->setDuration(fadeMs);
        appear->setEasingCurve(fadeQuick.easingCurve());
        // With no start value set, the animation begins at the effect's current opacity, the 0
        // given above.
        appear->setEndValue(1.0);
        QPointer<QWidget> panel = m_panel;
        connect(appear, &QAbstractAnimation::finished, m_panel, [panel] {
            if (panel != nullptr) {
                // Clearing the effect deletes it, and the panel then paints directly again instead
                // of through an offscreen picture.
                panel->setGraphicsEffect(nullptr);
            }
        });
        appear->start();
        // The new panel was added to the host after the picture and would otherwise be stacked
        // above it.
        m_fading->raise();
    }
}

void ContextPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bgElev));
}

void ContextPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_fading != nullptr && m_panel != nullptr) {
        // Keeps the picture over the panel while the width changes during a fade. The pixmap is
        // drawn unscaled from the top left corner, so a narrower panel crops it.
        m_fading->setGeometry(m_panel->geometry());
    }
}

} // namespace parlane

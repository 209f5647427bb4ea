/*
 * Shows the quick chat in a frameless window that stays on top and is hidden rather than closed
 * between uses. present() places it the first time and brings it forward; Escape, the shortcut,
 * the view's callback and a close request lead to dismiss(), which stores the geometry before
 * hiding. Without a native title bar, the panel handles its own dragging, resize grip and border.
 */
#include "shell/QuickChatPanel.h"

#include "design/DesignTokens.h"
#include "design/LeastWindowSize.h"
#include "services/AppShortcuts.h"
#include "shell/QuickChatView.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWindow>

namespace parlane {

// The settings are kept by reference, so they must outlive the panel.
QuickChatPanel::QuickChatPanel(AppEnvironment& environment, QSettings& windowState,
                               std::function<void(const QString& conversationId)> openConversationWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_windowState(windowState) {
    setObjectName(QStringLiteral("quick-chat-panel"));
    setWindowTitle(QStringLiteral("Chat rapide"));
    // At least as large as the composer's controls need.
    new LeastWindowSize(*this, minimumPanelSize);
    resize(defaultSize);
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    // One free pixel on each side keeps the view from covering the border drawn in paintEvent.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_view = new QuickChatView(environment, {[this] { dismiss(); }, std::move(openConversationWindow)}, this);
    layout->addWidget(m_view, 1);
    m_grip = new QSizeGrip(this);
    m_grip->setObjectName(QStringLiteral("quick-chat-grip"));

    // The application's quick-chat key hides it again from inside.
    auto* toggle = new QAction(this);
    toggle->setShortcut(AppShortcuts::key(ShortcutAction::quickChat));
    connect(toggle, &QAction::triggered, this, &QuickChatPanel::dismiss);
    addAction(toggle);

    const QByteArray geometry = m_windowState.value(stateKey()).toByteArray();
    // Stays false when nothing was stored or Qt refuses the stored bytes; present() then centres
    // the panel.
    m_placed = !geometry.isEmpty() && restoreGeometry(geometry);
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, qOverload<>(&QWidget::update));
}

QuickChatPanel::~QuickChatPanel() = default;

void QuickChatPanel::present() {
    if (!m_placed) {
        // The first showing: the middle of the screen the pointer is on.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        screen = screen != nullptr ? screen : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            // On an available area of 1920 by 1040 at the origin, a 400 by 500 panel gets its top
            // left corner at (760, 270).
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

void QuickChatPanel::dismiss() {
    // Must come before hide(), because saveGeometryState() skips a hidden panel.
    saveGeometryState();
    hide();
}

void QuickChatPanel::saveGeometryState() {
    if (isVisible()) {
        m_windowState.setValue(stateKey(), saveGeometry());
    }
}

void QuickChatPanel::keyPressEvent(QKeyEvent* event) {
    // Escape that no child used (the composer's command list takes it first) hides the panel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuickChatPanel::closeEvent(QCloseEvent* event) {
    // Closing only hides: the panel and its chat wait for the next showing.
    event->ignore();
    dismiss();
}

void QuickChatPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves it where it can (Wayland requires it); elsewhere the panel follows
    // the pointer itself.
    if (windowHandle() == nullptr || !windowHandle()->startSystemMove()) {
        // The distance from the panel's corner to the pointer stays constant during the drag.
        // Pressing at (500, 300) with the corner at (400, 250) stores (100, 50); moving to (520,
        // 310) then puts the corner at (420, 260).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    event->accept();
}

void QuickChatPanel::mouseMoveEvent(QMouseEvent* event) {
    // The offset exists just for the panel's own drag; after a successful startSystemMove() events
    // go on to QWidget.
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void QuickChatPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragOffset) {
        // Ends the drag and stores the new place at once; a move made by the window manager is
        // stored by dismiss().
        m_dragOffset.reset();
        saveGeometryState();
    }
    QWidget::mouseReleaseEvent(event);
}

void QuickChatPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize grip = m_grip->sizeHint();
    // Sits one pixel inside the bottom right corner, clear of the border: in a panel 400 wide, a
    // grip 16 wide starts at 383 and ends at 398.
    m_grip->setGeometry(width() - 1 - grip.width(), height() - 1 - grip.height(), grip.width(),
                        grip.height());
    m_grip->raise();
}

void QuickChatPanel::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.fillRect(rect(), tokens.color(ColorRole::bg));
    painter.setPen(tokens.color(ColorRole::border));
    // A one-pixel pen draws the right and bottom edges just past the rectangle's size, so it is
    // shrunk by one to keep them inside the panel.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace parlane

#pragma once
// The quick-chat panel: one frameless tool window that floats over the others, 560 × 420 at first and
// resizable from its corner, moved by dragging its background, holding a QuickChatView. It is never a
// main window. Hiding it (Escape, its close button, the window manager's close) keeps it and its chat
// for the next showing; its place and size are kept in the window state under "ParlaneQuickPanel",
// and it comes up centred on the screen the first time. Main thread.
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class QSettings;
class QSizeGrip;

namespace parlane {

class AppEnvironment;
class QuickChatView;

class QuickChatPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{560, 420};
    static constexpr QSize minimumPanelSize{380, 300};
    static QString stateKey() { return QStringLiteral("ParlaneQuickPanel/geometry"); }

    QuickChatPanel(AppEnvironment& environment, QSettings& windowState,
                   std::function<void(const QString& conversationId)> openConversationWindow);
    ~QuickChatPanel() override;

    QuickChatView* view() const { return m_view; }
    // Shows it where it was last (centred the first time), in front, with the keyboard focus.
    void present();
    // Hides it and keeps its place.
    void dismiss();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveGeometryState();

    QSettings& m_windowState;
    QuickChatView* m_view = nullptr;
    // In the corner, over the view: a row of its own would leave a band under the composer.
    QSizeGrip* m_grip = nullptr;
    bool m_placed = false;
    // Where the pointer grabbed the panel, while it drags it itself.
    std::optional<QPoint> m_dragOffset;
};

} // namespace parlane

#pragma once
// WindowCommandBus: the in-process channel from the menu to the windows. The menu posts a request by
// its notification name ("parlane.windowCommand" with a command id, "parlane.export" with a format,
// "parlane.shortcuts") or by its typed value; window commands and the shortcuts request reach only the
// key window's `WindowCommandTarget`, exports are also broadcast for every chat screen to judge.
// Nothing is queued: a request no window takes when it is posted is lost. It also holds
// `openMainWindow`, the action through which code without access to the windows opens a main window.
// Main thread only.
#include "shell/WindowCommand.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class WindowCommandTarget;

class WindowCommandBus final : public QObject {
    Q_OBJECT

public:
    // The request names, kept as the identifiers of the three kinds of request.
    static QString windowCommandName();
    static QString exportName();
    static QString shortcutsName();

    explicit WindowCommandBus(QObject* parent = nullptr);
    // The process's bus, used by the menu and the windows.
    static WindowCommandBus& shared();

    // Posts by name: an unknown name, an object that is no id of that kind, or a missing object asks
    // for nothing; the object of "parlane.shortcuts" is not read.
    void post(const QString& name, const std::optional<QString>& object = std::nullopt);
    void postCommand(WindowCommand command);
    void postExport(ExportFormat format);
    void postShortcuts();

    // Installs the action (the last installed one runs); `openMainWindow` runs it and says whether
    // there was one. Absent until the menu is first built, never cleared afterwards.
    void setOpenMainWindow(std::function<void()> action);
    bool hasOpenMainWindow() const { return static_cast<bool>(m_openMainWindow); }
    bool openMainWindow();

signals:
    // Every export request, for every chat screen.
    void exportPosted(parlane::ExportFormat format);

private:
    friend class WindowCommandTarget;
    void attach(WindowCommandTarget* target);
    void detach(WindowCommandTarget* target);
    // The first attached target whose window is key; none when no window is.
    WindowCommandTarget* keyTarget() const;

    QList<QPointer<WindowCommandTarget>> m_targets;
    std::function<void()> m_openMainWindow;
};

// One window's end of the bus: it emits the requests while its window is the key window, and none
// otherwise. Made by each main or conversation window with a test of its own key state.
class WindowCommandTarget final : public QObject {
    Q_OBJECT

public:
    WindowCommandTarget(WindowCommandBus& bus, std::function<bool()> isKeyWindow, QObject* parent = nullptr);
    ~WindowCommandTarget() override;

    bool isKeyWindow() const { return m_isKeyWindow && m_isKeyWindow(); }

signals:
    void commandRequested(parlane::WindowCommand command);
    void exportRequested(parlane::ExportFormat format);
    void shortcutsRequested();

private:
    QPointer<WindowCommandBus> m_bus;
    std::function<bool()> m_isKeyWindow;
};

} // namespace parlane

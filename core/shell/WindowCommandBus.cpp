/*
 * Delivers menu requests to the target whose window is key. A request arrives either by name
 * through `post`, which turns its id into an enumerator, or directly through the typed post
 * methods; both end in `keyTarget` and a signal on the target found. Targets attach themselves on
 * construction and detach on destruction, and the bus holds them by weak pointers without owning
 * them. With no key window, commands and shortcuts requests are dropped.
 */
#include "shell/WindowCommandBus.h"

using namespace Qt::StringLiterals;

namespace parlane {

QString WindowCommandBus::windowCommandName() {
    return u"parlane.windowCommand"_s;
}

QString WindowCommandBus::exportName() {
    return u"parlane.export"_s;
}

QString WindowCommandBus::shortcutsName() {
    return u"parlane.shortcuts"_s;
}

WindowCommandBus::WindowCommandBus(QObject* parent)
    : QObject(parent) {}

WindowCommandBus& WindowCommandBus::shared() {
    // Allocated once and never deleted, so a target destroyed late during exit can still detach
    // from it.
    static WindowCommandBus* bus = new WindowCommandBus();
    return *bus;
}

void WindowCommandBus::post(const QString& name, const std::optional<QString>& object) {
    // Tested before the object check because this request carries no object; the other two names
    // need one and are ignored without it, as are unknown names and ids.
    if (name == shortcutsName()) {
        postShortcuts();
        return;
    }
    if (!object) {
        return;
    }
    if (name == windowCommandName()) {
        if (const std::optional<WindowCommand> command = windowCommandFromId(*object)) {
            postCommand(*command);
        }
    } else if (name == exportName()) {
        if (const std::optional<ExportFormat> format = exportFormatFromId(*object)) {
            postExport(*format);
        }
    }
}

void WindowCommandBus::postCommand(WindowCommand command) {
    if (WindowCommandTarget* target = keyTarget()) {
        emit target->commandRequested(command);
    }
}

void WindowCommandBus::postExport(ExportFormat format) {
    if (WindowCommandTarget* target = keyTarget()) {
        emit target->exportRequested(format);
    }
    // Emitted even when no window is key, and after the target's own signal.
    emit exportPosted(format);
}

void WindowCommandBus::postShortcuts() {
    if (WindowCommandTarget* target = keyTarget()) {
        emit target->shortcutsRequested();
    }
}

void WindowCommandBus::setOpenMainWindow(std::function<void()> action) {
    m_openMainWindow = std::move(action);
}

bool WindowCommandBus::openMainWindow() {
    if (!m_openMainWindow) {
        return false;
    }
    // A copy: the action may install a new one while it runs.
    const std::function<void()> action = m_openMainWindow;
    action();
    return true;
}

void WindowCommandBus::attach(WindowCommandTarget* target) {
    m_targets.append(target);
}

void WindowCommandBus::detach(WindowCommandTarget* target) {
    // Also drops entries whose target is already gone, so the list does not gather dead pointers.
    m_targets.removeIf([target](const QPointer<WindowCommandTarget>& entry) {
        return entry.isNull() || entry.data() == target;
    });
}

WindowCommandTarget* WindowCommandBus::keyTarget() const {
    // The scan follows attach order, so if several targets report a key window, the one attached
    // first gets the request.
    for (const QPointer<WindowCommandTarget>& target : m_targets) {
        if (!target.isNull() && target->isKeyWindow()) {
            return target.data();
        }
    }
    return nullptr;
}

WindowCommandTarget::WindowCommandTarget(WindowCommandBus& bus, std::function<bool()> isKeyWindow,
                                         QObject* parent)
    : QObject(parent)
    , m_bus(&bus)
    , m_isKeyWindow(std::move(isKeyWindow)) {
    bus.attach(this);
}

WindowCommandTarget::~WindowCommandTarget() {
    // The bus may have been destroyed before its targets; the weak pointer is then null and there
    // is nothing to detach from.
    if (!m_bus.isNull()) {
        m_bus->detach(this);
    }
}

} // namespace parlane

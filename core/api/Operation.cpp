/*
 * Ends an operation once, whether by result or by abort. settle() is the single gate: the first
 * caller gets true and schedules the deletion, later ones get false.
 */
#include "api/Operation.h"

namespace parlane {

Call::Call(Operation* operation)
    : m_operation(operation) {}

void Call::abort() {
    if (m_operation) {
        m_operation->abort();
    }
}

bool Call::isActive() const {
    return m_operation && m_operation->isActive();
}

Operation::Operation(QObject* context)
    : m_context(context) {
    Q_ASSERT(context != nullptr);
    if (context != nullptr) {
        connect(context, &QObject::destroyed, this, &Operation::abort);
    }
}

Operation::~Operation() = default;

void Operation::abort() {
    if (!settle()) {
        return;
    }
    // deleteLater() waits for the event loop, so the members are still usable here after settle().
    m_step.abort();
    if (m_abortHandler) {
        // Moved out first, so the handler runs from a local and is not kept by the operation.
        std::function<void()> handler = std::move(m_abortHandler);
        handler();
    }
}

void Operation::setStep(Call step) {
    m_step = step;
}

void Operation::setAbortHandler(std::function<void()> handler) {
    m_abortHandler = std::move(handler);
}

bool Operation::settle() {
    if (!m_active) {
        return false;
    }
    m_active = false;
    deleteLater();
    return true;
}

} // namespace parlane

#pragma once
// Call: the caller's handle on a running Operation. It stays safe to use after the operation has
// ended and deleted itself (it then does nothing). A new request replaces the one it supersedes with
// `m_load.abort(); m_load = client.send(…);`.
#include <QPointer>

namespace parlane {

class Operation;

class Call {
public:
    Call() = default;
    explicit Call(Operation* operation);

    // Aborts the operation if it is still running; see Operation::abort().
    void abort();
    bool isActive() const;
    Operation* operation() const { return m_operation.data(); }

private:
    QPointer<Operation> m_operation;
};

} // namespace parlane

#pragma once
// Operation: the one shape of asynchronous work in Parlane (like QNetworkReply). It is started by a
// call that returns at once, runs on the event loop, and ends exactly once: by delivering its result,
// or by abort(). It is bound to a context QObject: when the context is destroyed the operation is
// aborted, so a dead receiver is never called. It deletes itself after it ends; callers keep a Call
// (a guarded handle), never a raw pointer.
//
// Rules every operation keeps:
// - results and signals are delivered from the event loop, never inside the call that started it;
// - after abort() returns, nothing of the operation reaches its caller again;
// - aborting an operation aborts the step it is waiting on (a network reply, an inner call).
#include "api/Call.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace parlane {

class Operation : public QObject {
    Q_OBJECT

public:
    ~Operation() override;

    // Stops the work; idempotent. No callback or signal of this operation runs afterwards.
    void abort();
    // True until the result was delivered or the operation aborted.
    bool isActive() const { return m_active; }

    // The inner work this operation now waits on; aborted with it. Replaces the previous step.
    void setStep(Call step);
    // Runs once when the operation is aborted (for example to abort a QNetworkReply).
    void setAbortHandler(std::function<void()> handler);

protected:
    explicit Operation(QObject* context);
    // Ends the operation; false when it had already ended. Schedules the deletion.
    bool settle();
    // The context, or null once it is gone.
    QObject* context() const { return m_context.data(); }

private:
    QPointer<QObject> m_context;
    Call m_step;
    std::function<void()> m_abortHandler;
    bool m_active = true;
};

} // namespace parlane

/*
 * Carries each keychain operation to one worker thread, where a QtKeychain job runs to its end in
 * a local event loop. The synchronous methods block the caller until the job has finished. The
 * asynchronous read and write queue the job, then post the answer to the application object's
 * thread, where it is delivered if the pending operation still exists. The thread is created by
 * whichever call comes first and is shared by all stores.
 */
#include "api/KeychainStore.h"

#include "api/KeychainError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <memory>

#include <qt6keychain/keychain.h>

namespace parlane {

namespace {

// Runs one job to its end inside a local event loop of the worker thread.
void runJob(QKeychain::Job& job) {
    QEventLoop loop;
    // Connected before start(), so the signal that ends the loop can't be missed.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The jobs live on their callers' stacks, and their error and text are read after this
    // returns, so a job must not delete itself on finishing.
    job.setAutoDelete(false);
    // Never write a secret to an unprotected file when no secret service answers.
    job.setInsecureFallback(false);
    job.start();
    loop.exec();
}

std::optional<QString> readJob(const QString& service, const QString& key) {
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    runJob(job);
    // Every error becomes "no value", so a caller can't tell a missing entry from a refused or
    // unreachable keychain.
    if (job.error() != QKeychain::NoError) {
        return std::nullopt;
    }
    return job.textData();
}

Status writeJob(const QString& service, const QString& key, const QString& value) {
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(value);
    runJob(job);
    if (job.error() != QKeychain::NoError) {
        return KeychainError{int(job.error()), job.errorString()}.toError();
    }
    return {};
}

void removeJob(const QString& service, const QString& key) {
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    // The job's error is not looked at, as removal has no result to report it through.
    runJob(job);
}

// The one thread of the process where QtKeychain jobs run, and the object they are queued on there.
// Made on first use; stopped as the application object goes, while Qt can still wind it down.
struct KeychainThread {
    QThread* thread = nullptr;
    QObject* worker = nullptr;
};

const KeychainThread& keychainThread() {
    static const KeychainThread made = [] {
        KeychainThread created{new QThread, new QObject};
        created.thread->setObjectName(QStringLiteral("parlane-keychain"));
        // Functions invoked on the worker run in the thread it belongs to, so this move is what
        // takes the jobs off the caller's thread. Qt allows it only for an object without a
        // parent.
        created.worker->moveToThread(created.thread);
        created.thread->start();
        // The routine runs when the application object is destroyed, long after the static is
        // initialised, so calling keychainThread() inside it does not re-enter the initialiser.
        // quit() only asks the event loop to end; wait() blocks until the thread really has.
        qAddPostRoutine([] {
            keychainThread().thread->quit();
            keychainThread().thread->wait();
        });
        return created;
    }();
    return made;
}

QObject* keychainWorker() {
    return keychainThread().worker;
}

} // namespace

KeychainStore::KeychainStore(QString service)
    : m_service(std::move(service)) {}

std::optional<QString> KeychainStore::read(const QString& key) {
    std::optional<QString> result;
    // Capturing locals by reference is valid because the caller stays blocked until the lambda has
    // run. Calling this from the keychain thread itself would deadlock, since that thread would
    // wait for its own queue.
    QMetaObject::invokeMethod(
        keychainWorker(), [&] { result = readJob(m_service, key); }, Qt::BlockingQueuedConnection);
    return result;
}

Call KeychainStore::readAsync(const QString& key, QObject* context, ReadDone done) {
    PendingRead* pending = startRead(context, std::move(done));
    // Made here and only looked at back on this (the main) thread: the operation may be gone by then.
    auto target = std::make_shared<QPointer<PendingRead>>(pending);
    // The service and key are captured by value, and not through this, because the store may be
    // destroyed before the queued job starts.
    QMetaObject::invokeMethod(
        keychainWorker(),
        [service = m_service, key, target] {
            std::optional<QString> value = readJob(service, key);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [target, value = std::move(value)]() mutable {
                    // A null pointer means the operation was deleted meanwhile, and the value is
                    // dropped. The keychain job has run all the same.
                    if (PendingRead* waiting = target->data()) {
                        waiting->deliver(std::move(value));
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return Call(pending);
}

Status KeychainStore::write(const QString& value, const QString& key) {
    Status result;
    QMetaObject::invokeMethod(
        keychainWorker(), [&] { result = writeJob(m_service, key, value); }, Qt::BlockingQueuedConnection);
    return result;
}

Call KeychainStore::writeAsync(const QString& value, const QString& key, QObject* context, WriteDone done) {
    PendingWrite* pending = startWrite(context, std::move(done));
    auto target = std::make_shared<QPointer<PendingWrite>>(pending);
    // Once queued, the write no longer depends on the returned Call: losing the pending operation
    // drops the report, not the write.
    QMetaObject::invokeMethod(
        keychainWorker(),
        [service = m_service, key, value, target] {
            Status written = writeJob(service, key, value);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [target, written = std::move(written)]() mutable {
                    if (PendingWrite* waiting = target->data()) {
                        waiting->deliver(std::move(written));
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return Call(pending);
}

void KeychainStore::remove(const QString& key) {
    QMetaObject::invokeMethod(
        keychainWorker(), [&] { removeJob(m_service, key); }, Qt::BlockingQueuedConnection);
}

// Returns before the job has run and reports nothing, so the caller never learns when or whether
// the entry went.
void KeychainStore::removeAsync(const QString& key) {
    QMetaObject::invokeMethod(
        keychainWorker(), [service = m_service, key] { removeJob(service, key); }, Qt::QueuedConnection);
}

} // namespace parlane

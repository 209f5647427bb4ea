#include "api/KeychainStore.h"

#include "api/KeychainError.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <qt6keychain/keychain.h>

namespace parlane {

namespace {

// Runs one job to its end inside a local event loop of the worker thread.
void runJob(QKeychain::Job& job) {
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    // Never write a secret to an unprotected file when no secret service answers.
    job.setInsecureFallback(false);
    job.start();
    loop.exec();
}

} // namespace

KeychainStore::KeychainStore(QString service)
    : m_service(std::move(service))
    , m_thread(std::make_unique<QThread>()) {
    m_thread->setObjectName(QStringLiteral("parlane-keychain"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

KeychainStore::~KeychainStore() {
    m_thread->quit();
    m_thread->wait();
}

std::optional<QString> KeychainStore::read(const QString& key) {
    std::optional<QString> result;
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            QKeychain::ReadPasswordJob job(m_service);
            job.setKey(key);
            runJob(job);
            if (job.error() == QKeychain::NoError) {
                result = job.textData();
            }
        },
        Qt::BlockingQueuedConnection);
    return result;
}

Status KeychainStore::write(const QString& value, const QString& key) {
    Status result;
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            QKeychain::WritePasswordJob job(m_service);
            job.setKey(key);
            job.setTextData(value);
            runJob(job);
            if (job.error() != QKeychain::NoError) {
                result = KeychainError{int(job.error()), job.errorString()}.toError();
            }
        },
        Qt::BlockingQueuedConnection);
    return result;
}

void KeychainStore::remove(const QString& key) {
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            QKeychain::DeletePasswordJob job(m_service);
            job.setKey(key);
            runJob(job);
        },
        Qt::BlockingQueuedConnection);
}

} // namespace parlane

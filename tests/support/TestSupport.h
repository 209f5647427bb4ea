#pragma once
// Small helpers shared by the tests.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace parlane::test {

// Reads a fixture from tests/data; an unreadable fixture is a test failure, reported by the caller.
inline QByteArray readFixture(const QString& relativePath) {
    QFile file(QStringLiteral(PARLANE_TEST_DATA_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

#if defined(PARLANE_SANITIZED) || defined(__SANITIZE_ADDRESS__)
inline constexpr int sanitizerSlowdown = 4;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

// How long a test waits for what must come before it gives up: `ms`, four times as long under the
// sanitizers, which make everything several times slower (more on a loaded machine). Only a failing
// test ever waits it out.
constexpr int patience(int ms = 20'000) {
    return ms * sanitizerSlowdown;
}

// Lets everything already queued on the event loop run: a call posted now runs after all of it.
// After it, a result delivered later (queued before) has been handled.
inline void runQueued() {
    bool reached = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&reached] { reached = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&reached] { return reached; }, patience()));
}

} // namespace parlane::test

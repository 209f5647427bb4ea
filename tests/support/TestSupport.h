#pragma once
// Small helpers shared by the tests.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace parlane::test {

// Reads a fixture from tests/data; an unreadable fixture is a test failure, reported by the caller.
inline QByteArray readFixture(const QString& relativePath) {
    QFile file(QStringLiteral(PARLANE_TEST_DATA_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

} // namespace parlane::test

// Every turn's client request id: secure random bytes in base64url, never repeated.
#include "streaming/GenerationEngine.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace parlane {
namespace {

TEST(GenerationEngineTest, RequestIdsAre24Base64URLCharactersAndDiffer) {
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{24}$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = GenerationEngine::requestId();
        EXPECT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200);
}

} // namespace
} // namespace parlane

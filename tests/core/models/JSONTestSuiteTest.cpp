// The JSONTestSuite parsing files (the shared corpora, read in place): every "must accept" file reads,
// every "must refuse" file does not. The implementation-defined files are left to the reader's own
// documented choices. Skipped when the corpora are not beside the project.
#include "models/JSONValue.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace parlane;

TEST(JSONTestSuite, AcceptsWhatMustBeAcceptedAndRefusesTheRest) {
    const QDir folder(QStringLiteral(PARLANE_CORPORA_DIR "/JSONTestSuite/test_parsing"));
    if (!folder.exists()) {
        GTEST_SKIP() << "no shared corpora at " PARLANE_CORPORA_DIR;
    }
    int accepted = 0;
    int refused = 0;
    for (const QString& name :
         folder.entryList({QStringLiteral("y_*.json"), QStringLiteral("n_*.json")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const bool reads = JSONValue::parse(file.readAll()).has_value();
        if (name.startsWith(u'y')) {
            EXPECT_TRUE(reads) << name.toStdString();
            ++accepted;
        } else {
            EXPECT_FALSE(reads) << name.toStdString();
            ++refused;
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

// A cache file damaged on the disk is moved aside, kept whole, and replaced by a new one that carries
// what can still be read of the queued drafts; a file that is only locked or unusable is left alone.
#include "cache/CacheDatabase.h"
#include "cache/CacheStore.h"

#include "CacheTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace parlane;
using namespace parlane::test;

namespace {

const QString outboxKey = QStringLiteral("drafts.outbox");

JSONValue queuedOutbox() {
    JSONValue::Object draft;
    draft.insert(QStringLiteral("scope"), QStringLiteral("conv_alpha"));
    draft.insert(QStringLiteral("text"), QStringLiteral("Brouillon écrit hors ligne"));
    draft.insert(QStringLiteral("attachmentIds"), JSONValue::Array{});
    draft.insert(QStringLiteral("updatedAt"), QStringLiteral("2026-03-01T10:00:00.000Z"));
    JSONValue::Object outbox;
    outbox.insert(QStringLiteral("conv_alpha"), draft);
    return outbox;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DamagedCache : public ::testing::Test {
protected:
    // The files in the cache's folder other than the cache's own three.
    QStringList setAside() const {
        QStringList names = QDir(folder.path()).entryList(QDir::Files);
        names.removeIf([](const QString& name) { return !name.contains(QStringLiteral(".damaged-")); });
        return names;
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("cache-localhost.sqlite"));
};

} // namespace

TEST(CacheError, OnlyAFileThatIsNoDatabaseOrMalformedIsDamaged) {
    const struct {
        int code;
        bool damage;
        bool full;
    } rows[] = {
        {SQLITE_CORRUPT, true, false},
        {SQLITE_NOTADB, true, false},
        {SQLITE_FULL, false, true},
        {SQLITE_BUSY, false, false},
        {SQLITE_LOCKED, false, false},
        {SQLITE_CANTOPEN, false, false},
        {SQLITE_PERM, false, false},
        {SQLITE_READONLY, false, false},
        {SQLITE_IOERR, false, false},
        {SQLITE_CONSTRAINT, false, false},
        {0, false, false},
    };
    for (const auto& row : rows) {
        // Extended codes count as their primary code.
        for (const int code : {row.code, row.code | (1 << 8)}) {
            const CacheError error = CacheError::sqlite(QStringLiteral("x"), code);
            EXPECT_EQ(error.isDamage(), row.damage) << code;
            EXPECT_EQ(error.isDiskFull(), row.full) << code;
        }
    }
}

// The damaged file stays whole under its new name; the new file is sound and holds, of everything
// cached, only the drafts that could still be read.
TEST_F(DamagedCache, IsMovedAsideAndReplacedKeepingTheDraftsItStillHolds) {
    const struct {
        const char* name;
        Damage damage;
        bool draftsReadable;
    } rows[] = {
        {"cut in half", Damage::CutInHalf, true},
        {"garbage", Damage::Garbage, false},
        {"a page overwritten", Damage::PageOverwritten, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            QFile::remove(folder.filePath(name));
        }
        writeFilledCache(path, queuedOutbox());
        damage(path, row.damage);
        const QByteArray damaged = contentOf(path);
        // Companions from the last run: the log must follow the file, never be read into the new one.
        if (row.damage == Damage::Garbage) {
            for (const char* suffix : {"-wal", "-shm"}) {
                QFile companion(path + QString::fromLatin1(suffix));
                ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
                companion.write(QByteArray("old ") + suffix);
            }
        }

        auto opened = CacheDatabase::open(path, {outboxKey});
        ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
        const std::unique_ptr<CacheDatabase> cache = std::move(opened).value();
        const std::optional<CacheDatabase::DamagedFile> found = valueOf(cache->checkIntegrity());
        ASSERT_TRUE(found.has_value());
        // One file set aside, with its companions under the same new name.
        const QString movedName = QFileInfo(found->movedTo).fileName();
        for (const QString& name : setAside()) {
            EXPECT_TRUE(name == movedName || name == movedName + QStringLiteral("-wal") ||
                        name == movedName + QStringLiteral("-shm"))
                << name.toStdString();
        }
        EXPECT_EQ(QFileInfo(found->movedTo).absolutePath(), folder.path());
        EXPECT_TRUE(found->movedTo.startsWith(path + QStringLiteral(".damaged-")));
        EXPECT_EQ(contentOf(found->movedTo), damaged);
        if (row.damage == Damage::Garbage) {
            EXPECT_EQ(contentOf(found->movedTo + QStringLiteral("-wal")), QByteArray("old -wal"));
            // Only the log holds data; SQLite rebuilds the shared-memory index from it at will.
            EXPECT_TRUE(QFileInfo::exists(found->movedTo + QStringLiteral("-shm")));
            EXPECT_NE(contentOf(path + QStringLiteral("-wal")), QByteArray("old -wal"));
        }
        EXPECT_EQ(QFile::permissions(found->movedTo) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());

        EXPECT_EQ(found->keptKeys, row.draftsReadable ? QStringList{outboxKey} : QStringList());
        EXPECT_EQ(valueOf(cache->get(outboxKey)),
                  row.draftsReadable ? std::optional<JSONValue>(queuedOutbox()) : std::nullopt);
        EXPECT_EQ(valueOf(cache->stats()), CacheDatabase::Stats{});
        // Asked again, the check reports the same file; the new file itself is sound.
        EXPECT_EQ(valueOf(cache->checkIntegrity()), found);
        expectOk(cache->upsertConversation(conversation(QStringLiteral("c1"), QStringLiteral("A"), nullptr)));
        EXPECT_EQ(valueOf(CacheDatabase::open(path).value()->checkIntegrity()), std::nullopt);
    }
}

TEST_F(DamagedCache, ASoundFileIsCheckedAndKept) {
    writeFilledCache(path, queuedOutbox());
    const QByteArray before = contentOf(path);
    auto cache = valueOf(CacheDatabase::open(path, {outboxKey}));
    EXPECT_EQ(valueOf(cache->checkIntegrity()), std::nullopt);
    EXPECT_EQ(valueOf(cache->stats()).conversations, 12);
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_EQ(valueOf(valueOf(CacheDatabase::open(std::nullopt))->checkIntegrity()), std::nullopt);
}

// Locked by another process, or not a file at all: opening fails and nothing is moved.
TEST_F(DamagedCache, AFileThatCannotBeUsedForAnotherReasonIsLeftWhereItIs) {
    writeFilledCache(path, queuedOutbox());
    {
        RawConnection holder(path);
        holder.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM kv WHERE key = 'none';");
        const auto locked = CacheDatabase::open(path, {outboxKey});
        ASSERT_FALSE(locked.ok());
        EXPECT_FALSE(locked.error().isDamage()) << locked.error().description.toStdString();
        EXPECT_TRUE(setAside().isEmpty());
        holder.exec("COMMIT");
    }
    EXPECT_EQ(valueOf(valueOf(CacheDatabase::open(path))->get(outboxKey)), queuedOutbox());

    const QString folderInstead = folder.filePath(QStringLiteral("cache-folder.sqlite"));
    ASSERT_TRUE(QDir().mkpath(folderInstead));
    EXPECT_FALSE(CacheDatabase::open(folderInstead, {outboxKey}).ok());
    EXPECT_TRUE(QFileInfo(folderInstead).isDir());
    EXPECT_TRUE(setAside().isEmpty());
}

// Found by the worker's first job: what the application asks right after opening already reads the
// new file.
TEST_F(DamagedCache, TheStoreReplacesItBeforeAnyOperation) {
    writeFilledCache(path, queuedOutbox());
    damage(path, Damage::PageOverwritten);
    auto store = valueOf(CacheStore::open(path, {outboxKey}));
    QObject context;
    std::optional<CacheResult<std::optional<JSONValue>>> drafts;
    std::optional<CacheResult<CacheStore::Stats>> stats;
    std::optional<CacheResult<std::optional<CacheStore::DamagedFile>>> found;
    store->get(outboxKey, &context, [&](auto result) { drafts = std::move(result); });
    store->stats(&context, [&](auto result) { stats = std::move(result); });
    store->damagedFile(&context, [&](auto result) { found = std::move(result); });
    waitUntil([&] { return drafts && stats && found; });
    EXPECT_EQ(valueOf(*drafts), queuedOutbox());
    EXPECT_EQ(valueOf(*stats), CacheStore::Stats{});
    const std::optional<CacheStore::DamagedFile> damagedFile = valueOf(*found);
    ASSERT_TRUE(damagedFile.has_value());
    EXPECT_EQ(damagedFile->keptKeys, QStringList{outboxKey});
    EXPECT_EQ(setAside().first(), QFileInfo(damagedFile->movedTo).fileName());
}

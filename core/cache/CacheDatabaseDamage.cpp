// CacheDatabase: a damaged file, found when the cache opens or by its integrity check, moved aside and
// replaced by a new one that keeps what can still be read of the documents named at open.
#include "cache/CacheDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

// What SQLite keeps beside a database file in write-ahead-log mode. Left under the old name, the log
// would be read into the new file as its content.
const QStringList sqliteCompanionSuffixes = {u"-wal"_s, u"-shm"_s};

bool nameTaken(const QString& path) {
    return std::any_of(sqliteCompanionSuffixes.cbegin(), sqliteCompanionSuffixes.cend(),
                       [&path](const QString& suffix) { return QFileInfo::exists(path + suffix); }) ||
           QFileInfo::exists(path);
}

// "<file>.damaged-<date>-<time>" beside the file, numbered when a file of that name is there already.
QString damagedFileName(const QString& path) {
    const QString stem = path + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    QString name = stem;
    for (int number = 2; nameTaken(name); ++number) {
        name = stem + u'-' + QString::number(number);
    }
    return name;
}

// Renames the file and its companions together; on any failure what was renamed goes back.
CacheResult<QString> moveAside(const QString& path) {
    const QString aside = damagedFileName(path);
    QStringList moved;
    for (const QString& suffix : QStringList{QString()} + sqliteCompanionSuffixes) {
        if (!QFileInfo::exists(path + suffix)) {
            continue;
        }
        if (!QFile::rename(path + suffix, aside + suffix)) {
            for (const QString& back : std::as_const(moved)) {
                QFile::rename(aside + back, path + back);
            }
            return CacheError{u"Impossible de mettre de côté le fichier endommagé "_s + path + suffix};
        }
        moved.append(suffix);
    }
    return aside;
}

// The documents under `keys` that can still be read from the damaged file, read-only: a row that
// cannot be read or is not JSON is left behind.
QList<std::pair<QString, JSONValue>> readableDocuments(const QString& damaged, const QStringList& keys) {
    QList<std::pair<QString, JSONValue>> documents;
    if (keys.isEmpty()) {
        return documents;
    }
    CacheResult<std::unique_ptr<SQLiteDatabase>> db =
        SQLiteDatabase::open(damaged, SQLiteDatabase::Access::ReadOnly);
    if (!db) {
        return documents;
    }
    // A file cut short is refused whole otherwise, though its first pages may still hold the rows.
    (void)db.value()->exec("PRAGMA writable_schema=ON");
    for (const QString& key : keys) {
        const CacheResult<SQLiteDatabase::Rows> rows =
            db.value()->query("SELECT value FROM kv WHERE key = ?", {key});
        if (!rows || rows->isEmpty() || rows->first().isEmpty()) {
            continue;
        }
        const SQLiteDatabase::Value& stored = rows->first().first();
        const QByteArray bytes = stored.blob()   ? *stored.blob()
                                 : stored.text() ? stored.text()->toUtf8()
                                                 : "";
        if (std::optional<JSONValue> json = JSONValue::parse(bytes)) {
            documents.append({key, std::move(*json)});
        }
    }
    return documents;
}

bool quickCheckPassed(const SQLiteDatabase::Rows& verdict) {
    const QString* first =
        verdict.size() == 1 && !verdict.first().isEmpty() ? verdict.first().first().text() : nullptr;
    return first != nullptr && *first == u"ok"_s;
}

} // namespace

CacheResult<QString> CacheDatabase::moveDamagedFile() {
    m_db.reset();
    return moveAside(*m_filePath);
}

CacheStatus CacheDatabase::startOver(const QString& damagedPath) {
    const QList<std::pair<QString, JSONValue>> documents = readableDocuments(damagedPath, m_keptKeys);
    if (CacheStatus made = connect(m_filePath); !made) {
        return made;
    }
    DamagedFile damaged{damagedPath, {}};
    for (const auto& [key, value] : documents) {
        if (set(key, value)) {
            damaged.keptKeys.append(key);
        }
    }
    m_damagedFile = std::move(damaged);
    return {};
}

CacheResult<std::optional<CacheDatabase::DamagedFile>> CacheDatabase::checkIntegrity() {
    if (m_damagedFile || !m_filePath) {
        return m_damagedFile;
    }
    const CacheResult<SQLiteDatabase::Rows> verdict = m_db->query("PRAGMA quick_check");
    if (!verdict && !verdict.error().isDamage()) {
        return verdict.error();
    }
    if (verdict && quickCheckPassed(*verdict)) {
        return std::optional<DamagedFile>();
    }
    m_db->keepLogOnClose();
    const CacheResult<QString> moved = moveDamagedFile();
    if (!moved) {
        // Still where it was: used as it is, as before the check.
        if (!connect(m_filePath)) {
            (void)connect(std::nullopt);
        }
        return moved.error();
    }
    if (CacheStatus started = startOver(*moved); !started) {
        // Never without a connection; the drafts wait in the damaged file.
        (void)connect(std::nullopt);
        return started.error();
    }
    return m_damagedFile;
}

} // namespace parlane

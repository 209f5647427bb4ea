#include "modules/ModuleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace parlane::ModuleLibrary {

namespace {

std::mutex& lock() {
    static std::mutex shared;
    return shared;
}

// Loaded modules by name (null for one that failed to load), kept for the process's life: the code of
// objects a module made must stay mapped as long as they live.
QHash<QString, QLibrary*>& loaded() {
    static auto* libraries = new QHash<QString, QLibrary*>;
    return *libraries;
}

} // namespace

QString folder() {
    // The binary holding this code: a shared libparlane_app, or the executable itself.
    QString binaryFolder;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folder), &info) != 0 && info.dli_fname != nullptr &&
        QString::fromLocal8Bit(info.dli_fname).contains(QStringLiteral(".so"))) {
        binaryFolder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    } else {
        binaryFolder = QCoreApplication::applicationDirPath();
    }
    return QDir::cleanPath(binaryFolder + QStringLiteral("/../modules"));
}

QFunctionPointer resolve(const QString& name, const char* entry) {
    const std::lock_guard guard(lock());
    auto found = loaded().constFind(name);
    if (found == loaded().cend()) {
        auto library = std::make_unique<QLibrary>(folder() + QStringLiteral("/libparlane_") + name +
                                                  QStringLiteral(".so"));
        found = loaded().insert(name, library->load() ? library.release() : nullptr);
    }
    return *found != nullptr ? (*found)->resolve(entry) : nullptr;
}

} // namespace parlane::ModuleLibrary

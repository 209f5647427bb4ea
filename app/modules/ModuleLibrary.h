#pragma once
// ModuleLibrary: the parts of the application that pull in large libraries of their own (Qt
// Multimedia, Qt Pdf, libheif with its codecs) are modules, loaded the first time they are needed, so
// the application starts without mapping them. Module `name` is the shared library
// "libparlane_<name>.so" in the folder "modules" beside the folder of the binary that holds the
// application's code (libparlane_app.so when it is a shared library, else the executable). A module
// is loaded once and kept for the process's life. Thread-safe.
#include <QFunctionPointer>
#include <QString>

namespace parlane::ModuleLibrary {

// The exported function `entry` of module `name`; null when the module or the function is missing.
QFunctionPointer resolve(const QString& name, const char* entry);

// Where the modules are looked for.
QString folder();

// `entry` of module `name` as a function of type `Function`.
template <typename Function> Function entry(const QString& name, const char* entry) {
    return reinterpret_cast<Function>(resolve(name, entry));
}

} // namespace parlane::ModuleLibrary

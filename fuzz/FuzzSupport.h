#pragma once
// What every fuzz target shares: a broken invariant aborts (libFuzzer keeps the input), and the
// input read as text or split into a selector byte and the rest.
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace parlane::fuzz {

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline QByteArrayView bytesOf(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString textOf(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace parlane::fuzz

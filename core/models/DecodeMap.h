#pragma once
// How a JSON object of uniform members decodes into a QMap, and encodes back. Strict like the lists
// of Decode<QList<T>>: one member of the wrong type makes the whole map unreadable, so a caller
// reading it leniently falls back to its default.
#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <QMap>
#include <QString>

namespace parlane {

template <typename T> struct Decode<QMap<QString, T>> {
    static Result<QMap<QString, T>> from(const JSONValue& value) {
        const JSONValue::Object* object = value.objectRef();
        if (object == nullptr) {
            return KeyedDecoder::notAnObject();
        }
        QMap<QString, T> result;
        for (auto it = object->cbegin(); it != object->cend(); ++it) {
            Result<T> decoded = Decode<T>::from(it.value());
            if (!decoded) {
                return Error{it.key() + QStringLiteral(": ") + decoded.error().message};
            }
            result.insert(it.key(), std::move(decoded).value());
        }
        return result;
    }
};

template <typename T> struct Encode<QMap<QString, T>> {
    static JSONValue to(const QMap<QString, T>& values) {
        JSONValue::Object object;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            object.insert(it.key(), Encode<T>::to(it.value()));
        }
        return object;
    }
};

} // namespace parlane

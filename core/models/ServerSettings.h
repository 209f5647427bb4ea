#pragma once
// ServerSettings: the client's copy of the server's configuration (GET /api/settings): named
// settings as free-form JSON, the tools offered to models, upload limits and which integrations
// are on ("tavily" gates web search). Decoded leniently key by key, each key as a whole; the
// empty value is what an empty object decodes to.
#include "models/JSONValue.h"
#include "models/Result.h"
#include "models/ToolInfo.h"

#include <QList>
#include <QMap>
#include <QString>

namespace parlane {

struct ServerSettings {
    // Upload limits; decoded strictly (both keys JSON integers), else both take their defaults.
    struct Limits {
        qint64 maxUploadMb = 50;        // largest file accepted, in megabytes
        qint64 maxFilesPerMessage = 20; // most files one message may carry

        static Result<Limits> decode(const JSONValue& value);
        JSONValue encode() const;

        bool operator==(const Limits&) const = default;
    };

    JSONValue::Object settings;
    // Read as one list: a single tool that fails to decode leaves no tools at all.
    QList<ToolInfo> tools;
    Limits limits;
    // Read as one map: a single value that is not a boolean leaves the map empty.
    QMap<QString, bool> integrations;

    // Never fails on its fields; fails only when the value is not an object.
    static Result<ServerSettings> decode(const JSONValue& value);
    // Always writes all four keys.
    JSONValue encode() const;

    bool operator==(const ServerSettings&) const = default;
};

} // namespace parlane

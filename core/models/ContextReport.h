#pragma once
// ContextReport: the server's account of what the next turn of a conversation will send to a model
// and of what the last answer used. Read-only: it is decoded, never encoded or cached. Nothing inside
// fails: fields fall back to their defaults and bad list entries are dropped.
#include "models/JSONValue.h"
#include "models/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct ContextReport {
    // The model that will answer the next turn.
    struct Model {
        QString id;
        QString displayName;
        std::optional<QString> provider;
        std::optional<QString> route;
        std::optional<QString> creator;
        std::optional<QString> creatorName;
        std::optional<QString> logo;
        std::optional<qint64> contextWindow;
        std::optional<qint64> maxOutputTokens;
        std::optional<QString> status;

        static Model make(const QString& id, const std::optional<QString>& displayName,
                          std::optional<qint64> contextWindow, std::optional<qint64> maxOutputTokens);
        static Result<Model> decode(const JSONValue& value);
        bool operator==(const Model&) const = default;
    };

    // Token counts the provider reported for the last answer.
    struct Measured {
        std::optional<QString> source;
        std::optional<qint64> inputTokens;
        std::optional<qint64> outputTokens;
        std::optional<qint64> cachedTokens;
        std::optional<qint64> reasoningTokens;
        std::optional<QString> model;
        std::optional<QDateTime> at;

        static Result<Measured> decode(const JSONValue& value);
        bool operator==(const Measured&) const = default;
    };

    // The server's own estimate of the next request.
    struct Estimate {
        std::optional<QString> source;
        std::optional<qint64> nextRequestTokens;
        std::optional<double> percentOfContext;
        std::optional<qint64> images;

        // percentOfContext / 100, clamped to [0, 1].
        std::optional<double> fraction() const;
        static Result<Estimate> decode(const JSONValue& value);
        bool operator==(const Estimate&) const = default;
    };

    struct MessageCounts {
        qint64 count = 0;
        std::optional<qint64> user;
        std::optional<qint64> assistant;

        static Result<MessageCounts> decode(const JSONValue& value);
        bool operator==(const MessageCounts&) const = default;
    };

    // One file in the context, identified by `id`.
    struct File {
        QString id;
        QString filename;
        std::optional<QString> mime;
        std::optional<qint64> sizeBytes;
        std::optional<qint64> tokens;
        std::optional<QString> kind;
        std::optional<qint64> chars;
        std::optional<qint64> pageCount;
        std::optional<QString> indexStatus;

        static Result<File> decode(const JSONValue& value);
        bool operator==(const File&) const = default;
    };

    struct Tools {
        // One tool, identified by `name`; a bare JSON string is a tool of that name.
        struct Tool {
            QString name;
            std::optional<QString> category;

            static Result<Tool> decode(const JSONValue& value);
            bool operator==(const Tool&) const = default;
        };

        bool enabled = false;
        QList<Tool> list;

        static Result<Tools> decode(const JSONValue& value);
        bool operator==(const Tools&) const = default;
    };

    struct Cost {
        std::optional<double> conversationUsd;
        std::optional<QString> source;

        static Result<Cost> decode(const JSONValue& value);
        bool operator==(const Cost&) const = default;
    };

    std::optional<Model> model;
    std::optional<Measured> measured;
    std::optional<Estimate> estimate;
    MessageCounts messages;
    QList<File> files;
    Tools tools;
    Cost cost;
    bool streaming = false;

    // Fails only when the value is not a JSON object.
    static Result<ContextReport> decode(const JSONValue& value);
    bool operator==(const ContextReport&) const = default;
};

} // namespace parlane

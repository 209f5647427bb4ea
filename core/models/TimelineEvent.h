#pragma once
// TimelineEvent: one event of a conversation's timeline (a question, an answer, a model switch, a tool
// call, a file, an artifact, a branch). Read-only and lenient: only a value that is not an object fails.
#include "models/JSONValue.h"
#include "models/Result.h"
#include "models/Routing.h"
#include "models/TokenUsage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace parlane {

struct TimelineEvent {
    enum class Kind { prompt, response, modelSwitch, tool, file, image, artifact, branch, unknown };

    static QString wireValue(Kind kind);
    // Exact, case-sensitive match; absent for any other text.
    static std::optional<Kind> kindFromWire(const QString& text);
    static QList<Kind> allKinds();

    // The event's position in its timeline: its identity.
    qint64 index = 0;
    // The kind as the server names it, kept even when this client does not know it.
    QString type = QStringLiteral("unknown");
    std::optional<QDateTime> at;
    std::optional<QString> messageId;
    bool active = true;
    std::optional<QString> recordId;
    std::optional<QString> preview;
    std::optional<qint64> chars;
    std::optional<qint64> attachments;
    std::optional<QString> model;
    std::optional<QString> provider;
    std::optional<QString> status;
    std::optional<TokenUsage> usage;
    std::optional<double> costUsd;
    std::optional<qint64> latencyMs;
    std::optional<qint64> ttftMs;
    std::optional<Routing> routing;
    std::optional<qint64> citations;
    std::optional<qint64> variant;
    std::optional<qint64> variants;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QString> tool;
    std::optional<qint64> durationMs;
    std::optional<QString> conversationId;
    std::optional<QString> title;
    std::optional<QString> artifactType;
    std::optional<qint64> version;
    std::optional<QString> filename;
    std::optional<QString> mime;
    std::optional<qint64> sizeBytes;

    static TimelineEvent make(const QString& type, std::optional<QDateTime> at, std::optional<QString> messageId,
                              bool active, qint64 index);

    Kind kind() const { return kindFromWire(type).value_or(Kind::unknown); }
    // Only the usage's own cost counts, not the event's costUsd.
    bool hasUsageCost() const { return usage && usage->costUsd; }
    std::optional<QString> servedBy() const { return routing ? routing->servedBy : std::nullopt; }

    static Result<TimelineEvent> decode(const JSONValue& value);
    bool operator==(const TimelineEvent&) const = default;
};

} // namespace parlane

#pragma once
// SSEEvent: one complete server-sent event: its name, its data lines joined with "\n", and the
// numeric index of its own block's last "id" field. What the event means is its reader's business.
#include <QString>
#include <QtGlobal>

#include <optional>

namespace parlane {

struct SSEEvent {
    QString event = QStringLiteral("message");
    QString data;
    std::optional<qint64> index;

    bool operator==(const SSEEvent&) const = default;
};

} // namespace parlane

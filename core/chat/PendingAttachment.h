#pragma once
// PendingAttachment: one file of a chat's next turn, from the moment it is picked until the turn is
// sent: uploading (with the fraction sent), ready (with the server's record) or failed (with the
// French reason). The id is the client's own, so the composer can follow an entry across states.
#include "models/Attachment.h"

#include <QString>
#include <QUuid>

#include <variant>

namespace parlane {

struct PendingAttachment {
    struct Uploading {
        double
            progress; // 0 to 1 (value-initialised: a nested initialiser would hide the default constructor)
        bool operator==(const Uploading&) const = default;
    };
    struct Ready {
        Attachment attachment;
        bool operator==(const Ready&) const = default;
    };
    struct Failed {
        QString message;
        bool operator==(const Failed&) const = default;
    };
    using State = std::variant<Uploading, Ready, Failed>;

    QUuid id = QUuid::createUuid();
    QString filename;
    QString mime;
    qint64 size = 0; // bytes
    State state;

    // A ready entry for an attachment the server already holds (a draft's, say).
    static PendingAttachment ready(const Attachment& attachment);

    bool isReady() const { return std::holds_alternative<Ready>(state); }
    // The server's record while ready, else null.
    const Attachment* attachment() const;

    bool operator==(const PendingAttachment&) const = default;
};

} // namespace parlane

#pragma once
// CompletionNotifier: the desktop notification of a finished reply. Each conversation has one
// notification at a time (identity "done-" + conversation id): a newer one takes the place of the
// older. Its "Ouvrir" action (the notification's default action, so clicking its body works too)
// asks to open the conversation through `openRequested`. An action is believed only when it comes
// from the daemon that issued the notification and names a notification this process issued; the
// conversation comes from our own record, never from the signal. Whether a reply deserves a
// notification (preference, application not active, a conversation id) is the caller's decision.
// Nothing is ever reported: a desktop without a notification daemon simply shows nothing.
// Main thread only.
#include "services/NotificationEndpoint.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace parlane {

class CompletionNotifier final : public QObject {
    Q_OBJECT

public:
    // Over the session bus's notification daemon.
    explicit CompletionNotifier(QObject* parent = nullptr);
    // Over any endpoint (tests give a fake); the notifier owns it.
    explicit CompletionNotifier(std::unique_ptr<NotificationEndpoint> endpoint, QObject* parent = nullptr);
    ~CompletionNotifier() override;

    // Shows (or replaces) the notification of `conversationId`. The title and body are plain text;
    // the body is escaped for daemons that read markup. An empty conversation id posts nothing.
    void post(const QString& title, const QString& body, const QString& conversationId);

    // "done-" followed by the conversation id.
    static QString identity(const QString& conversationId);
    // The key and label of the notification's one action.
    static QString openActionKey();
    static QString openActionLabel();

signals:
    // The owner chose to open this conversation from its notification.
    void openRequested(const QString& conversationId);

private:
    struct Content {
        QString title;
        QString body;
        QString conversationId;
    };
    // One conversation's notification: the daemon's id of the one shown (0: none), whether a Notify
    // call is on its way, and the newest content waiting for that call to answer.
    struct Slot {
        uint shownId = 0;
        bool inFlight = false;
        std::optional<Content> waiting;
    };
    // A notification this process issued, and the daemon that issued it.
    struct Issued {
        QString conversationId;
        QString daemon;
    };

    void submit(const Content& content);
    void send(const Content& content);
    void onIssued(const Content& content, const std::optional<NotificationEndpoint::Issued>& issued);
    void onCapabilities(const QStringList& capabilities);
    void onActionInvoked(const QString& sender, uint id, const QString& actionKey);
    void onNotificationClosed(const QString& sender, uint id);

    std::unique_ptr<NotificationEndpoint> m_endpoint;
    // Markup support is asked once; posts made before the answer wait for it.
    enum class Markup { unknown, asking, plain, markup };
    Markup m_markup = Markup::unknown;
    QList<Content> m_awaitingCapabilities;
    QHash<QString, Slot> m_slots; // by identity
    QHash<uint, Issued> m_issued; // by the daemon's notification id
};

} // namespace parlane

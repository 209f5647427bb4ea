/*
 * Turns posts into notification requests, with at most one request on its way per conversation.
 * The first post asks the endpoint for its capabilities, and posts wait in a list until the answer
 * settles whether bodies are escaped. After that submit() either sends or parks the content in the
 * conversation's slot, and onIssued() records the id given and sends what was parked. The recorded
 * ids let later action and close signals be traced back to their conversation.
 */
#include "services/CompletionNotifier.h"

#include "services/DBusNotificationEndpoint.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace parlane {

CompletionNotifier::CompletionNotifier(QObject* parent)
    : CompletionNotifier(std::make_unique<DBusNotificationEndpoint>(), parent) {}

CompletionNotifier::CompletionNotifier(std::unique_ptr<NotificationEndpoint> endpoint, QObject* parent)
    : QObject(parent)
    , m_endpoint(std::move(endpoint)) {
    connect(m_endpoint.get(), &NotificationEndpoint::actionInvoked, this,
            &CompletionNotifier::onActionInvoked);
    connect(m_endpoint.get(), &NotificationEndpoint::notificationClosed, this,
            &CompletionNotifier::onNotificationClosed);
}

// The endpoint goes first, so none of its answers reaches a notifier being destroyed.
CompletionNotifier::~CompletionNotifier() {
    // Members are destroyed in reverse order of declaration, so without this the endpoint would
    // outlive the slots and records that its signals reach.
    m_endpoint.reset();
}

QString CompletionNotifier::identity(const QString& conversationId) {
    return u"done-"_s + conversationId;
}

QString CompletionNotifier::openActionKey() {
    return u"default"_s;
}

QString CompletionNotifier::openActionLabel() {
    return u"Ouvrir"_s;
}

void CompletionNotifier::post(const QString& title, const QString& body, const QString& conversationId) {
    if (conversationId.isEmpty()) {
        return;
    }
    const Content content{title, body, conversationId};
    if (m_markup == Markup::plain || m_markup == Markup::markup) {
        submit(content);
        return;
    }
    m_awaitingCapabilities.append(content);
    if (m_markup == Markup::unknown) {
        // Set before the call, with the content already queued, so that an endpoint answering at
        // once finds the queue filled and its result is not overwritten by `asking`.
        m_markup = Markup::asking;
        QPointer<CompletionNotifier> self(this);
        m_endpoint->capabilities([self](const QStringList& capabilities) {
            if (self) {
                self->onCapabilities(capabilities);
            }
        });
    }
}

void CompletionNotifier::onCapabilities(const QStringList& capabilities) {
    // An empty list, which the D-Bus endpoint also gives on failure, means plain: bodies then go
    // out unescaped.
    m_markup = capabilities.contains(u"body-markup"_s) ? Markup::markup : Markup::plain;
    const QList<Content> waiting = std::exchange(m_awaitingCapabilities, {});
    for (const Content& content : waiting) {
        submit(content);
    }
}

void CompletionNotifier::submit(const Content& content) {
    Slot& slot = m_slots[identity(content.conversationId)];
    if (slot.inFlight) {
        // The id to replace is not known yet: keep only the newest content until it is.
        slot.waiting = content;
        return;
    }
    send(content);
}

void CompletionNotifier::send(const Content& content) {
    Slot& slot = m_slots[identity(content.conversationId)];
    // Marked before notify(), so that an answer given inside that call can clear it again.
    slot.inFlight = true;
    NotificationEndpoint::Request request;
    request.appName = u"Parlane"_s;
    // 0 asks for a new notification; another id asks the daemon to put this one in its place.
    request.replacesId = slot.shownId;
    request.summary = content.title;
    // A daemon that reads markup would otherwise treat the reply's "<" and "&" as tags and
    // entities (links and images included).
    request.body = m_markup == Markup::markup ? content.body.toHtmlEscaped() : content.body;
    request.actions = {openActionKey(), openActionLabel()};
    // The desktop sound theme's sound for a new message stands for the system's default sound.
    request.hints.insert(u"sound-name"_s, u"message-new-instant"_s);
    QPointer<CompletionNotifier> self(this);
    m_endpoint->notify(request, [self, content](std::optional<NotificationEndpoint::Issued> issued) {
        if (self) {
            self->onIssued(content, issued);
        }
    });
}

void CompletionNotifier::onIssued(const Content& content,
                                  const std::optional<NotificationEndpoint::Issued>& issued) {
    Slot& slot = m_slots[identity(content.conversationId)];
    slot.inFlight = false;
    // On failure the earlier id stays in the slot, so the next send still asks to replace that
    // notification.
    if (issued && issued->id != 0) {
        // The daemon may answer a request to replace 7 with a new id such as 9; the record of 7 is
        // then dropped, and its actions are ignored from there on.
        if (slot.shownId != 0 && slot.shownId != issued->id) {
            m_issued.remove(slot.shownId);
        }
        slot.shownId = issued->id;
        m_issued.insert(issued->id, Issued{content.conversationId, issued->daemon});
    }
    if (slot.waiting) {
        const Content next = *std::exchange(slot.waiting, std::nullopt);
        send(next);
    }
}

void CompletionNotifier::onActionInvoked(const QString& sender, uint id, const QString& actionKey) {
    const auto found = m_issued.constFind(id);
    // An issuer recorded without a name is refused, since an empty sender would otherwise match
    // it.
    if (found == m_issued.constEnd() || found->daemon.isEmpty() || sender != found->daemon ||
        actionKey != openActionKey()) {
        return;
    }
    emit openRequested(found->conversationId);
}

void CompletionNotifier::onNotificationClosed(const QString& sender, uint id) {
    const auto found = m_issued.constFind(id);
    if (found == m_issued.constEnd() || sender != found->daemon) {
        return;
    }
    Slot& slot = m_slots[identity(found->conversationId)];
    if (slot.shownId == id) {
        // The next post then asks for a new notification instead of replacing one that is closed.
        slot.shownId = 0;
    }
    // Erased last, because the conversation id above is read through this iterator.
    m_issued.erase(found);
}

} // namespace parlane

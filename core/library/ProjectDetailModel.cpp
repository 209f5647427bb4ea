/*
 * Keeps two versions of one project: m_project, the saved values, and m_draft, the values being
 * edited. The setters write the draft through assign, setProject replaces only the saved side, and
 * the unsaved state is the difference between the two. Actions go through runBusy, which refuses a
 * second one until the first has cleared the flag with setBusy.
 */
#include "library/ProjectDetailModel.h"

#include "api/AttachmentEndpoints.h"
#include "api/ConversationEndpoints.h"
#include "shell/WindowModel.h"

namespace parlane {

// The draft is built from m_project, since the `project` parameter has already been moved from.
// This relies on m_project being declared before m_draft, because members are initialised in
// declaration order.
ProjectDetailModel::ProjectDetailModel(Project project, ProjectServices services, ProjectDetailHost host,
                                       WindowModel* window, QObject* parent)
    : QObject(parent)
    , m_project(std::move(project))
    , m_services(std::move(services))
    , m_host(std::move(host))
    , m_window(window)
    , m_draft(ProjectDraft::from(m_project)) {}

void ProjectDetailModel::setProject(const Project& project) {
    if (project == m_project) {
        return;
    }
    // Replacing the saved side can change isDirty() and canSave() although the draft has not moved
    // and draftChanged is not emitted.
    m_project = project;
    emit projectChanged();
}

// An equal value emits nothing, so a control that writes back the value it was just given does not
// start a signal loop.
template <typename T> void ProjectDetailModel::assign(T& field, const T& value) {
    if (field == value) {
        return;
    }
    field = value;
    emit draftChanged();
}

void ProjectDetailModel::setName(const QString& value) {
    assign(m_draft.name, value);
}

void ProjectDetailModel::setDescription(const QString& value) {
    assign(m_draft.description, value);
}

void ProjectDetailModel::setInstructions(const QString& value) {
    assign(m_draft.instructions, value);
}

void ProjectDetailModel::setNotes(const QString& value) {
    assign(m_draft.notes, value);
}

void ProjectDetailModel::setDefaultModel(const std::optional<QString>& value) {
    assign(m_draft.defaultModel, value);
}

void ProjectDetailModel::setColor(const std::optional<QString>& value) {
    assign(m_draft.color, value);
}

void ProjectDetailModel::loadContents() {
    // One after the other: the files are asked for once the conversations have answered.
    ConversationEndpoints::listConversations(
        m_services.api, ConversationFilter::all, std::nullopt, Nullable<QString>::of(m_project.id),
        conversationLimit, this, [this](Result<QList<Conversation>, APIError> answer) {
            // A failure stores an empty list rather than leaving the optional absent, so an absent
            // value means only that no answer has come yet. The files are requested in both cases.
            m_conversations = answer.ok() ? *answer : QList<Conversation>();
            emit conversationsChanged();
            if (!answer.ok() && m_services.report) {
                m_services.report(answer.error().message, true);
            }
            AttachmentEndpoints::attachments(m_services.api, m_project.id, std::nullopt, std::nullopt, this,
                                             [this](Result<AttachmentEndpoints::Listing, APIError> listing) {
                                                 m_files = listing.ok() ? listing->attachments
                                                                        : QList<Attachment>();
                                                 emit filesChanged();
                                                 if (!listing.ok() && m_services.report) {
                                                     m_services.report(listing.error().message, true);
                                                 }
                                             });
        });
}

void ProjectDetailModel::openConversation(const Conversation& conversation) {
    showInWindow(m_window, conversation.id);
}

void ProjectDetailModel::showInWindow(const QPointer<WindowModel>& window, const QString& conversationId) {
    if (!window) {
        return;
    }
    // Queued: leaving the library removes the screen and this detail, never inside a call of theirs.
    QMetaObject::invokeMethod(
        window.data(),
        [window, conversationId] {
            // The window can be destroyed between the queuing and the call, hence this second test
            // of the guarded pointer.
            if (window) {
                window->setDestination(Destination::chat(conversationId));
            }
        },
        Qt::QueuedConnection);
}

bool ProjectDetailModel::runBusy(const std::function<void()>& action) {
    if (m_busy) {
        return false;
    }
    // The flag is set before the action starts, so an action that finishes at once can still clear
    // it. Nothing here clears it afterwards: each action does so in its own callbacks. The result
    // true means started, not succeeded.
    setBusy(true);
    action();
    return true;
}

void ProjectDetailModel::setBusy(bool busy) {
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    emit busyChanged();
}

QObject* ProjectDetailModel::actionContext() {
    // Without an action context, the detail itself becomes the context of its calls.
    return m_services.actionContext ? m_services.actionContext : this;
}

} // namespace parlane

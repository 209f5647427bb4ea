// The detail's four actions. Each runs under `busy` and is bound to the action context, so it ends,
// reports and calls the host even when the detail has gone; it touches the detail only through `self`.
#include "library/ProjectDetailModel.h"

#include "api/ConversationEndpoints.h"
#include "api/ProjectEndpoints.h"
#include "catalog/CatalogStore.h"
#include "chat/ConversationStore.h"
#include "library/ProjectTexts.h"
#include "shell/WindowModel.h"

namespace parlane {

namespace {

using Report = std::function<void(const QString&, bool)>;

// The report callback is optional, and calling an empty std::function would throw.
void tell(const Report& report, const QString& text, bool isError) {
    if (report) {
        report(text, isError);
    }
}

} // namespace

bool ProjectDetailModel::requestSave() {
    // Only the rules are checked here, not isDirty(): a save requested on an unchanged draft is
    // still sent.
    if (validationError()) {
        return false;
    }
    return runBusy([this] { save(); });
}

bool ProjectDetailModel::requestDelete() {
    return runBusy([this] { remove(); });
}

bool ProjectDetailModel::requestExport(const QString& format) {
    return runBusy([this, format] { exportAs(format); });
}

bool ProjectDetailModel::requestNewConversation() {
    return runBusy([this] { newConversation(); });
}

void ProjectDetailModel::save() {
    QPointer<ProjectDetailModel> self(this);
    // The snapshot serves twice: it gives the request body, and the answer is later compared with
    // it to find the fields edited in the meantime. The callbacks are copied out of the members as
    // well, because the answer may arrive after the detail is gone.
    const ProjectDraft sent = m_draft;
    const Report report = m_services.report;
    const auto onSaved = m_host.onSaved;
    ProjectEndpoints::updateProject(m_services.api, m_project.id, sent.saveBody(), actionContext(),
                                    [self, sent, report, onSaved](Result<Project, APIError> answer) {
                                        // A failed save leaves the draft as it is, so nothing
                                        // typed is lost and the save can be requested again.
                                        if (!answer.ok()) {
                                            tell(report, answer.error().message, true);
                                            if (self) {
                                                self->setBusy(false);
                                            }
                                            return;
                                        }
                                        if (self) {
                                            // Only the fields still as they were sent: what was typed
                                            // meanwhile stays.
                                            ProjectDraft working = self->m_draft;
                                            // If the name was sent as "A" and now reads "AB", it
                                            // stays "AB", while a description untouched since the
                                            // sending takes the server's value. The merge is done
                                            // on a copy so that draftChanged is emitted only when
                                            // a field really differs.
                                            working.applySaved(*answer, sent);
                                            if (!(working == self->m_draft)) {
                                                self->m_draft = working;
                                                emit self->draftChanged();
                                            }
                                        }
                                        // The success message and the end of `busy` wait for the
                                        // host to call this. A host that sets onSaved must
                                        // therefore call `finished`, or the detail accepts no
                                        // further action.
                                        const auto finish = [self, report] {
                                            tell(report, QStringLiteral("Projet enregistré"), false);
                                            if (self) {
                                                self->setBusy(false);
                                            }
                                        };
                                        if (onSaved) {
                                            onSaved(*answer, finish);
                                        } else {
                                            finish();
                                        }
                                    });
}

void ProjectDetailModel::remove() {
    QPointer<ProjectDetailModel> self(this);
    const Report report = m_services.report;
    const auto onDeleted = m_host.onDeleted;
    // A plain pointer, unlike `self`: the store has to outlive the pending request and the refresh
    // that follows it.
    ConversationStore* conversations = &m_services.conversations;
    QObject* context = actionContext();
    ProjectEndpoints::deleteProject(
        m_services.api, m_project.id, context,
        [self, report, onDeleted, conversations, context](Result<void, APIError> answer) {
            if (!answer.ok()) {
                // Only a failed deletion clears `busy`, since the project still exists and can be
                // edited or deleted again.
                if (self) {
                    self->setBusy(false);
                }
                tell(report, answer.error().message, true);
                return;
            }
            // `busy` stays set: the host removes this detail.
            tell(report, QStringLiteral("Projet supprimé"), false);
            // The host hears of the deletion from the refresh's callback, not before. It gets an
            // empty `finished` because the detail has nothing left to do.
            conversations->refreshQuietly(context, [onDeleted] {
                if (onDeleted) {
                    onDeleted([] {});
                }
            });
        });
}

void ProjectDetailModel::exportAs(const QString& format) {
    QPointer<ProjectDetailModel> self(this);
    const Report report = m_services.report;
    const auto saveFile = m_services.saveFile;
    // Taken from the saved project, so a name typed but not saved does not reach the exported
    // file's name, and copied now because the detail may be gone when the answer comes.
    const QString savedName = m_project.name;
    ProjectEndpoints::exportProject(
        m_services.api, m_project.id, format, actionContext(),
        [self, report, saveFile, savedName, format](Result<DownloadedFile, APIError> answer) {
            if (!answer.ok()) {
                // Only a failure gives a message here; a successful download is handed to saveFile
                // with its name and MIME type. `busy` ends in both cases.
                tell(report, answer.error().message, true);
            } else if (saveFile) {
                saveFile(*answer, ProjectTexts::exportFileName(answer->filename, savedName, format),
                         ProjectTexts::exportMimeType(format));
            }
            if (self) {
                self->setBusy(false);
            }
        });
}

void ProjectDetailModel::newConversation() {
    QPointer<ProjectDetailModel> self(this);
    const Report report = m_services.report;
    ConversationStore* conversations = &m_services.conversations;
    CatalogStore* catalog = &m_services.catalog;
    QObject* context = actionContext();
    // Copied as a guarded pointer so that the window can still be reached without the detail, and
    // is skipped if it has closed.
    QPointer<WindowModel> window = m_window;
    // The saved project's model, not one chosen in the form and not saved yet.
    ConversationEndpoints::createConversation(
        m_services.api, std::nullopt, m_project.defaultModel, m_project.id, context,
        [self, report, conversations, catalog, context, window](Result<Conversation, APIError> answer) {
            if (!answer.ok()) {
                tell(report, answer.error().message, true);
                if (self) {
                    self->setBusy(false);
                }
                return;
            }
            const Conversation created = *answer;
            // The new conversation is handed to the store first, then the conversations and the
            // projects are refreshed one after the other. The window is asked to show it only in
            // the last callback, so `busy` covers the whole chain.
            conversations->upsert(created);
            conversations->refreshQuietly(context, [self, catalog, context, window, created] {
                catalog->refreshProjects(context, [self, window, created] {
                    // showInWindow is static and needs no detail, so the conversation opens even
                    // when `self` is null. It only queues the change of screen: `busy` is cleared
                    // below before the window moves.
                    showInWindow(window, created.id);
                    if (self) {
                        self->setBusy(false);
                    }
                });
            });
        });
}

} // namespace parlane

#pragma once
// The editor of one project: the working copy of its fields, its conversations and files, and its
// four actions (save, delete, export, a new conversation in the project), one at a time (`busy`).
// Main thread only. The detail lives while its project is selected, but its actions outlive it: their
// calls are bound to the services' action context and reach the detail, when it still exists,
// through a guarded pointer, so each still reports and calls its host back. The load of the
// conversations and files is bound to the detail and ends with it.
#include "library/ProjectDraft.h"
#include "library/ProjectServices.h"
#include "models/Attachment.h"
#include "models/Conversation.h"
#include "models/Project.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace parlane {

class WindowModel;

// What the detail tells the screen that hosts it; each calls `finished` once its work is done.
struct ProjectDetailHost {
    using Finished = std::function<void()>;
    std::function<void(const Project& saved, Finished finished)> onSaved;
    std::function<void(Finished finished)> onDeleted;
    std::function<void(Finished finished)> onCountsChanged;
};

class ProjectDetailModel final : public QObject {
    Q_OBJECT

public:
    static constexpr int conversationLimit = 300;

    ProjectDetailModel(Project project, ProjectServices services, ProjectDetailHost host, WindowModel* window,
                       QObject* parent = nullptr);

    // The project as the host last handed it: the saved values.
    const Project& project() const { return m_project; }
    // A new value of the same project (after a save or a reload); the working copy stays.
    void setProject(const Project& project);

    const ProjectDraft& draft() const { return m_draft; }
    void setName(const QString& value);
    void setDescription(const QString& value);
    void setInstructions(const QString& value);
    void setNotes(const QString& value);
    void setDefaultModel(const std::optional<QString>& value);
    void setColor(const std::optional<QString>& value);

    std::optional<QString> validationError() const { return m_draft.validationError(); }
    bool isDirty() const { return m_draft.isDirty(m_project); }
    // "Enregistrer" is enabled: changed, valid and idle.
    bool canSave() const { return isDirty() && !validationError() && !m_busy; }
    bool busy() const { return m_busy; }

    // Absent until their answer; empty after a failure.
    const std::optional<QList<Conversation>>& conversations() const { return m_conversations; }
    const std::optional<QList<Attachment>>& files() const { return m_files; }

    // The project's conversations (300 at most), then its files; each failure is reported.
    void loadContents();

    // Each returns false, doing nothing, while another action runs (or, for a save, while the copy
    // breaks a rule).
    bool requestSave();
    bool requestDelete();
    bool requestExport(const QString& format);
    bool requestNewConversation();
    // Shows the conversation in the window (from the event loop, never inside the caller).
    void openConversation(const Conversation& conversation);

signals:
    void projectChanged();
    void draftChanged();
    void busyChanged();
    void conversationsChanged();
    void filesChanged();

private:
    bool runBusy(const std::function<void()>& action);
    void setBusy(bool busy);
    void save();
    void remove();
    void exportAs(const QString& format);
    void newConversation();
    QObject* actionContext();
    static void showInWindow(const QPointer<WindowModel>& window, const QString& conversationId);
    template <typename T> void assign(T& field, const T& value);

    Project m_project;
    ProjectServices m_services;
    ProjectDetailHost m_host;
    QPointer<WindowModel> m_window;
    ProjectDraft m_draft;
    bool m_busy = false;
    std::optional<QList<Conversation>> m_conversations;
    std::optional<QList<Attachment>> m_files;
};

} // namespace parlane

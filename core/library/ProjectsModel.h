#pragma once
// The projects screen's state: its own copy of the server's projects (with `loaded` and `failed`),
// the selected project, and what the screen does when its detail or creation sheet reports back.
// Main thread only; lives as long as one display of the screen.
//
// Loads overlap freely; each is numbered and only the newest one's answer is applied, so a reload
// started before a deletion cannot bring the deleted project back. Every load still finishes for its
// caller.
#include "api/APIClient.h"
#include "library/LibraryList.h"
#include "library/ProjectServices.h"
#include "models/Project.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class ProjectsModel final : public QObject {
    Q_OBJECT

public:
    using Finished = std::function<void()>;
    // What the detail pane shows, the first matching case winning.
    enum class DetailDisplay { detail, chooseProject, nothing, createFirst };

    explicit ProjectsModel(ProjectServices services, QObject* parent = nullptr);

    const LibraryList<Project>& list() const { return m_list; }
    const QList<Project>& projects() const { return m_list.items; }
    std::optional<QString> selection() const { return m_selection; }
    void select(const std::optional<QString>& id);
    // The first listed project with the selected id.
    std::optional<Project> selectedProject() const;
    DetailDisplay detailDisplay() const;

    // Asks the server for the list (the list on display stays meanwhile), applies the newest answer,
    // then refreshes the catalogue's projects; `finished` runs after both.
    void load(Finished finished = {});

    // The detail's and the sheet's reports. Each calls `finished` once its work is done.
    // A saved project keeps the counts of the listed one (a save's answer carries none).
    void onSaved(const Project& saved, Finished finished);
    void onDeleted(Finished finished);
    void onCountsChanged(Finished finished);
    void onCreated(const Project& created, Finished finished);

signals:
    // The list, `loaded` or `failed` changed.
    void listChanged();
    void selectionChanged();

private:
    void applyAnswer(const Result<QList<Project>, APIError>& answer);
    void selectFirstWhenNone();
    QObject* actionContext();

    ProjectServices m_services;
    LibraryList<Project> m_list;
    std::optional<QString> m_selection;
    quint64 m_generation = 0;
};

} // namespace parlane

/*
 * Keeps the projects list and the selection in step with the server. A load asks for the projects,
 * applies the answer if no newer load has begun, then refreshes the catalogue and calls the caller
 * back. Deletions, count changes and creations go through such a load, while a save replaces the
 * one listed project in place and refreshes only the catalogue. The selection is held as an id and
 * looked up in the list on demand, so it can name a project the list does not hold.
 */
#include "library/ProjectsModel.h"

#include "api/ProjectEndpoints.h"
#include "catalog/CatalogStore.h"

#include <QPointer>

namespace parlane {

ProjectsModel::ProjectsModel(ProjectServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services)) {}

void ProjectsModel::select(const std::optional<QString>& id) {
    if (m_selection == id) {
        return;
    }
    m_selection = id;
    emit selectionChanged();
}

std::optional<Project> ProjectsModel::selectedProject() const {
    if (!m_selection) {
        return std::nullopt;
    }
    for (const Project& project : m_list.items) {
        if (project.id == *m_selection) {
            return project;
        }
    }
    return std::nullopt;
}

ProjectsModel::DetailDisplay ProjectsModel::detailDisplay() const {
    if (selectedProject()) {
        return DetailDisplay::detail;
    }
    // Reached when nothing is selected or the selected id is not listed. "createFirst" is left for
    // a list that has loaded, has not failed and is empty, so an owner is not invited to create a
    // first project while the true list is unknown.
    if (m_list.loaded && !m_list.items.isEmpty()) {
        return DetailDisplay::chooseProject;
    }
    if (!m_list.loaded || m_list.failed) {
        return DetailDisplay::nothing;
    }
    return DetailDisplay::createFirst;
}

QObject* ProjectsModel::actionContext() {
    // Falls back to the model itself when no context was given; callbacks bound to it then end
    // with the model.
    return m_services.actionContext ? m_services.actionContext : this;
}

void ProjectsModel::load(Finished finished) {
    const quint64 generation = ++m_generation;
    // Bound to the action context: a detail or sheet waiting for this load is told when it ends,
    // even when the screen has gone meanwhile.
    QPointer<ProjectsModel> self(this);
    // Copied out of the members because the answer may come after the model is gone, when only
    // these locals can still be used.
    CatalogStore* catalog = &m_services.catalog;
    QObject* context = actionContext();
    ProjectEndpoints::projects(m_services.api, context,
                               [self, catalog, context, generation,
                                finished = std::move(finished)](Result<QList<Project>, APIError> answer) {
                                   // With loads 1 and 2 under way, m_generation is 2, so the
                                   // answer to load 1 is dropped whenever it arrives.
                                   if (self && generation == self->m_generation) {
                                       self->applyAnswer(answer);
                                   }
                                   // Runs for dropped and failed answers too, and outside the test
                                   // on the model, because `finished` is called only from here.
                                   catalog->refreshProjects(context, [finished] {
                                       if (finished) {
                                           finished();
                                       }
                                   });
                               });
}

void ProjectsModel::applyAnswer(const Result<QList<Project>, APIError>& answer) {
    if (answer.ok()) {
        m_list.applyLoaded(*answer);
        // A selected project missing from the new list is deselected first; otherwise
        // selectFirstWhenNone would see a selection and leave the detail without a project.
        if (m_selection && !selectedProject()) {
            m_selection.reset();
        }
        selectFirstWhenNone();
        emit listChanged();
        emit selectionChanged();
        return;
    }
    // Read before applyFailure, which is handed the catalogue's projects and may change the list.
    // A first project is chosen only if nothing was listed before, so a failed reload leaves an
    // empty selection empty.
    const bool hadNothing = m_list.items.isEmpty();
    m_list.applyFailure(m_services.catalog.projects());
    if (hadNothing) {
        selectFirstWhenNone();
    }
    emit listChanged();
    emit selectionChanged();
    if (m_services.report) {
        m_services.report(answer.error().message, true);
    }
}

void ProjectsModel::selectFirstWhenNone() {
    if (!m_selection && !m_list.items.isEmpty()) {
        m_selection = m_list.items.first().id;
    }
}

void ProjectsModel::onSaved(const Project& saved, Finished finished) {
    for (Project& listed : m_list.items) {
        if (listed.id == saved.id) {
            // The answer is copied so that the listed counts can be put into it before it replaces
            // the entry; assigning it directly would lose them.
            Project withCounts = saved;
            withCounts.conversationCount = listed.conversationCount;
            withCounts.fileCount = listed.fileCount;
            listed = withCounts;
            emit listChanged();
            break;
        }
    }
    m_services.catalog.refreshProjects(actionContext(), [finished] {
        if (finished) {
            finished();
        }
    });
}

void ProjectsModel::onDeleted(Finished finished) {
    // Cleared before the reload, so the detail leaves the deleted project at once and a successful
    // answer then selects the first remaining one.
    select(std::nullopt);
    load(std::move(finished));
}

void ProjectsModel::onCountsChanged(Finished finished) {
    load(std::move(finished));
}

void ProjectsModel::onCreated(const Project& created, Finished finished) {
    const QString id = created.id;
    QPointer<ProjectsModel> self(this);
    // The new project is selected after the load, once the list can hold it; selected earlier, it
    // would not be found in the list on display. The id is copied because `created` is only a
    // reference and the load ends later.
    load([self, id, finished = std::move(finished)] {
        if (self) {
            self->select(id);
        }
        if (finished) {
            finished();
        }
    });
}

} // namespace parlane

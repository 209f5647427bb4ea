/*
 * Keeps a local list of prompts in step with the server and announces each change through two
 * signals, one for the list and one for the filter. Reads replace the whole list through load()
 * and applyLoaded(). Writes go out as small patches or deletions, and their callbacks look the
 * prompt up by id again before touching the list. The query and the tag are stored beside the list
 * and applied when filtered() is called, so changing them needs no request.
 */
#include "library/PromptsModel.h"

#include "api/PromptEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"
#include "library/PromptTags.h"
#include "text/PromptTemplate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// Only the message is carried over into the type the toasts take.
Error errorOf(const APIError& error) {
    return Error{error.message};
}

} // namespace

PromptsModel::PromptsModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services)) {}

PromptsModel::~PromptsModel() = default;

QStringList PromptsModel::allTags() const {
    return PromptTags::allTags(m_listing.prompts());
}

// The listing answers with positions into its own list, already in display order, so they are
// resolved at once, before anything can replace that list. The result holds copies.
QList<Prompt> PromptsModel::filtered() const {
    QList<Prompt> shown;
    const QList<qsizetype> positions = m_listing.filtered(m_query, m_tag);
    shown.reserve(positions.size());
    for (const qsizetype position : positions) {
        shown.append(m_listing.prompts()[position]);
    }
    return shown;
}

// Returns a copy, or nothing when the id is not in the list, so a later load cannot change what
// the caller holds.
std::optional<Prompt> PromptsModel::prompt(const QString& id) const {
    const std::optional<qsizetype> index = m_listing.indexOf(id);
    return index ? std::optional<Prompt>(m_listing.prompts()[*index]) : std::nullopt;
}

void PromptsModel::setQuery(const QString& query) {
    // An unchanged text emits nothing, which spares the screen a rebuild of its rows.
    if (m_query == query) {
        return;
    }
    m_query = query;
    emit filterChanged();
}

void PromptsModel::setTag(const std::optional<QString>& tag) {
    if (m_tag == tag) {
        return;
    }
    m_tag = tag;
    emit filterChanged();
}

void PromptsModel::toggleTag(const QString& tag) {
    // With no tag selected the comparison is false, so the tag gets selected. With "mail"
    // selected, toggling "mail" clears the filter and toggling "code" switches to it.
    setTag(m_tag == tag ? std::nullopt : std::optional<QString>(tag));
}

void PromptsModel::load(Finished finished) {
    // With loads 4 and 5 under way, the answer to 4 finds m_generation at 5 and is dropped, even
    // if it arrives last.
    const quint64 generation = ++m_generation;
    PromptEndpoints::prompts(m_services.api, std::nullopt, std::nullopt, this,
                             [this, generation, finished](Result<QList<Prompt>, APIError> result) {
                                 if (generation == m_generation) {
                                     if (result.ok()) {
                                         applyLoaded(std::move(*result));
                                     } else {
                                         // A failure counts as failed only while the list is
                                         // empty; with prompts from an earlier load the toast is
                                         // the sole sign of it. m_loaded is set either way, which
                                         // ends the loading display.
                                         m_failed = m_listing.prompts().isEmpty();
                                         m_loaded = true;
                                         m_services.toasts.showError(errorOf(result.error()));
                                         emit promptsChanged();
                                     }
                                 }
                                 // Outside the generation check, so a caller whose load was
                                 // overtaken or failed still gets its completion.
                                 if (finished) {
                                     finished();
                                 }
                             });
}

// The list and both flags are set before promptsChanged, because listeners read them from inside
// the signal.
void PromptsModel::applyLoaded(QList<Prompt> prompts) {
    m_listing.setPrompts(std::move(prompts));
    m_failed = false;
    m_loaded = true;
    // Checked against the new list. If "mail" was selected and its last prompt is gone, the filter
    // is cleared after the list has been announced, through setTag() so that filterChanged goes
    // out too.
    const bool tagGone =
        m_tag && std::none_of(m_listing.prompts().cbegin(), m_listing.prompts().cend(),
                              [&](const Prompt& prompt) { return PromptTags::carries(prompt, *m_tag); });
    emit promptsChanged();
    if (tagGone) {
        setTag(std::nullopt);
    }
}

// The two steps run in sequence: the catalogue refresh starts when load() ends, even if that load
// failed, and `finished` runs after both.
void PromptsModel::reload(Finished finished) {
    load([this, finished] {
        m_services.catalog.refreshPrompts(this, [finished] {
            if (finished) {
                finished();
            }
        });
    });
}

bool PromptsModel::needsFilling(const Prompt& prompt) {
    return !PromptTemplate::variables(prompt.body).isEmpty();
}

void PromptsModel::use(const Prompt& prompt, const QString& text) {
    if (m_services.useText) {
        m_services.useText(text);
    }
    // A prompt no longer in the list is not counted here, but the request below is still sent for
    // it.
    if (const std::optional<qsizetype> index = m_listing.indexOf(prompt.id)) {
        ++m_listing.prompt(*index).useCount;
        emit promptsChanged();
    }
    PromptEndpoints::PromptPatch patch;
    patch.used = true;
    // The callback captures the toast centre and not the model, since it may run after the model
    // is gone. The toast centre must therefore outlive the request.
    ToastCenter* toasts = &m_services.toasts;
    PromptEndpoints::updatePrompt(m_services.api, prompt.id, patch, &m_services.catalog,
                                  [toasts](Result<void, APIError> result) {
                                      // A refusal is reported, but the local count is not taken
                                      // back; the next successful load replaces it with the
                                      // server's.
                                      if (!result.ok()) {
                                          toasts->showError(errorOf(result.error()));
                                      }
                                  });
}

void PromptsModel::copy(const Prompt& prompt) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(prompt.body);
    m_services.toasts.show(u"Prompt copié"_s);
}

void PromptsModel::toggleFavorite(const Prompt& prompt) {
    const std::optional<qsizetype> index = m_listing.indexOf(prompt.id);
    if (!index) {
        return;
    }
    // The new value comes from the prompt passed in, the one the user saw, and not from the list's
    // current entry.
    const bool favorite = !prompt.favorite;
    m_listing.prompt(*index).favorite = favorite;
    emit promptsChanged();
    setFavoriteOnServer(prompt.id, favorite);
}

void PromptsModel::setFavoriteOnServer(const QString& id, bool favorite) {
    PromptEndpoints::PromptPatch patch;
    patch.favorite = favorite;
    ToastCenter* toasts = &m_services.toasts;
    QPointer<PromptsModel> self(this);
    PromptEndpoints::updatePrompt(m_services.api, id, patch, &m_services.catalog,
                                  [self, toasts, id, favorite](Result<void, APIError> result) {
                                      if (result.ok()) {
                                          return;
                                      }
                                      if (self) {
                                          if (const auto index = self->m_listing.indexOf(id)) {
                                              // Writes the opposite of the value sent instead of
                                              // flipping the current one: if true was sent and
                                              // refused, the entry ends up false.
                                              self->m_listing.prompt(*index).favorite = !favorite;
                                              emit self->promptsChanged();
                                          }
                                      }
                                      toasts->showError(errorOf(result.error()));
                                  });
}

// Nothing changes locally until the server confirms, so a refused deletion leaves the list as it
// was.
void PromptsModel::remove(const Prompt& prompt, Finished finished) {
    ToastCenter* toasts = &m_services.toasts;
    QPointer<PromptsModel> self(this);
    const QString id = prompt.id;
    PromptEndpoints::deletePrompt(m_services.api, id, &m_services.catalog,
                                  [self, toasts, id, finished](Result<void, APIError> result) {
                                      if (!result.ok()) {
                                          toasts->showError(errorOf(result.error()));
                                          if (finished) {
                                              finished();
                                          }
                                          return;
                                      }
                                      toasts->show(u"Prompt supprimé"_s);
                                      if (!self) {
                                          return;
                                      }
                                      // Removing the entry first makes it disappear at once; the
                                      // load that follows brings the list level with the server
                                      // and passes `finished` on.
                                      self->m_listing.remove(id);
                                      emit self->promptsChanged();
                                      self->load(finished);
                                  });
}

} // namespace parlane

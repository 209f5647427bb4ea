#pragma once
// PromptsModel: the state of one prompts screen: the owner's prompts as last loaded, the search text,
// the tag filter, and the actions taken on a prompt (use, copy, favourite, delete). Main thread only;
// each screen owns one, and a new screen starts from a new one.
//
// Loading: every load numbers its request and only the newest one applies its answer, whatever the
// order the answers arrive in. A failed load keeps the list shown (reported once as an error toast);
// `failed` is true only when nothing could be shown. A successful load drops a tag filter no prompt
// carries any more.
//
// Actions on a prompt look it up again by id, since a load may have replaced the list meanwhile. The
// favourite is shown at once and put back when the server refuses it; a use counts at once and is
// marked on the server in the background. Requests that change the server are bound to the catalogue
// store rather than to this model, so closing the screen does not take back what was sent; their
// error toasts still show.
#include "library/PromptListing.h"
#include "models/Prompt.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace parlane {

class APIClient;
class CatalogStore;
class ToastCenter;

class PromptsModel final : public QObject {
    Q_OBJECT

public:
    struct Services {
        APIClient& api;
        CatalogStore& catalog;
        ToastCenter& toasts;
        // Puts a text into the composer of a new conversation (the application's pending composer text).
        std::function<void(const QString& text)> useText;
    };
    using Finished = std::function<void()>;

    PromptsModel(Services services, QObject* parent = nullptr);
    ~PromptsModel() override;

    // ---- state ----
    const QList<Prompt>& prompts() const { return m_listing.prompts(); }
    bool loaded() const { return m_loaded; }
    bool failed() const { return m_failed; }
    const QString& query() const { return m_query; }
    const std::optional<QString>& tag() const { return m_tag; }
    // Every tag of the list, the most frequent first.
    QStringList allTags() const;
    // The prompts shown, in display order.
    QList<Prompt> filtered() const;
    std::optional<Prompt> prompt(const QString& id) const;

    void setQuery(const QString& query);
    // Selects `tag` (absent: every tag).
    void setTag(const std::optional<QString>& tag);
    // Clears the filter when `tag` is the one selected, else selects it.
    void toggleTag(const QString& tag);

    // ---- operations ----
    // Asks the server for the prompts; `finished` runs once this load has ended (or was overtaken).
    void load(Finished finished = {});
    // load(), then the catalogue store's prompts, so the composer and the palette see a change.
    void reload(Finished finished = {});
    // Whether using `prompt` asks for its variables first.
    static bool needsFilling(const Prompt& prompt);
    // Hands `text` to a new conversation, counts one use of the prompt and marks it used on the server.
    void use(const Prompt& prompt, const QString& text);
    // Puts the prompt's text on the clipboard, as written, and says so.
    void copy(const Prompt& prompt);
    void toggleFavorite(const Prompt& prompt);
    // Deletes the prompt on the server; once it is gone, removes it here and loads again.
    void remove(const Prompt& prompt, Finished finished = {});

signals:
    // The list, one of its prompts, or the flags changed.
    void promptsChanged();
    // The search text or the tag filter changed.
    void filterChanged();

private:
    void applyLoaded(QList<Prompt> prompts);
    void setFavoriteOnServer(const QString& id, bool favorite);

    Services m_services;
    PromptListing m_listing;
    bool m_loaded = false;
    bool m_failed = false;
    QString m_query;
    std::optional<QString> m_tag;
    quint64 m_generation = 0;
};

} // namespace parlane

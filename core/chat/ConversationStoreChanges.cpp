// ConversationStore: single conversations — the list order, upsert, and the optimistic changes with
// their targeted rollback.
#include "chat/ConversationStore.h"

#include "api/ContextCallback.h"
#include "api/ConversationEndpoints.h"
#include "cache/CacheStore.h"
#include "models/MoveElement.h"

#include <algorithm>

namespace parlane {

namespace {

// The conversation as the patch leaves it locally; the model and the branch label change only on the
// server.
Conversation patched(Conversation conversation, const ConversationPatch& patch) {
    if (patch.title) {
        conversation.title = *patch.title;
    }
    if (patch.pinned) {
        conversation.pinned = *patch.pinned;
    }
    if (patch.favorite) {
        conversation.favorite = *patch.favorite;
    }
    if (patch.archived) {
        conversation.archivedAt =
            *patch.archived ? std::optional<QDateTime>(QDateTime::currentDateTimeUtc()) : std::nullopt;
    }
    if (!patch.projectId.isAbsent()) {
        conversation.projectId = patch.projectId.value(); // none: out of its project
    }
    return conversation;
}

Result<void, APIError> withoutValue(const Result<Conversation, APIError>& answer) {
    return answer.ok() ? Result<void, APIError>() : Result<void, APIError>(answer.error());
}

} // namespace

bool ConversationStore::belongs(const Conversation& conversation, ConversationFilter filter) {
    if (conversation.isArchived() != (filter == ConversationFilter::archived)) {
        return false;
    }
    switch (filter) {
    case ConversationFilter::favorites:
        return conversation.favorite;
    case ConversationFilter::pinned:
        return conversation.pinned;
    case ConversationFilter::all:
    case ConversationFilter::archived:
        break;
    }
    return true;
}

bool ConversationStore::comesBefore(const Conversation& left, const Conversation& right) {
    if (left.pinned != right.pinned) {
        return left.pinned;
    }
    return activityMs(left) > activityMs(right);
}

std::optional<Conversation> ConversationStore::findConversation(const QString& id) const {
    const qsizetype position = indexOf(id);
    return position >= 0 ? std::optional<Conversation>(m_items.at(position)) : std::nullopt;
}

qsizetype ConversationStore::indexOf(const QString& id) const {
    const size_t hash = qHash(id);
    for (qsizetype position = 0; position < m_items.size(); ++position) {
        if (m_idHashes.at(position) == hash && m_items.at(position).id == id) {
            return position;
        }
    }
    return -1;
}

void ConversationStore::upsert(const Conversation& conversation) {
    place(conversation);
    if (m_cache != nullptr) {
        m_cache->upsertConversation(conversation);
    }
}

void ConversationStore::place(const Conversation& conversation) {
    const bool member = belongs(conversation, m_filter);
    const auto sameId = [&conversation](const Conversation& item) { return item.id == conversation.id; };
    if (!m_inListOrder) {
        // A list as the server or the cache gave it: the whole list takes the list order.
        QList<Conversation> list = m_items;
        list.removeIf(sameId);
        if (member) {
            list.append(conversation);
        }
        std::stable_sort(list.begin(), list.end(), &ConversationStore::comesBefore);
        setItems(std::move(list));
        return;
    }
    // In list order already: a stable sort of the others plus this one would put it before the first
    // other item it comes before. Only the items between its old and new places move.
    qsizetype copies = 0;
    qsizetype found = -1;
    const size_t hash = qHash(conversation.id);
    for (qsizetype position = 0; position < m_items.size(); ++position) {
        if (m_idHashes.at(position) == hash && sameId(m_items.at(position))) {
            ++copies;
            found = position;
        }
    }
    if (copies == 0 && !member) {
        return;
    }
    if (copies > 1) {
        // Several copies of one id: they all go, and the conversation goes in once.
        m_items.removeIf(sameId);
        hashIds();
        if (!member) {
            announceItems();
            return;
        }
    }
    if (copies != 1) {
        const qsizetype at = std::upper_bound(m_items.cbegin(), m_items.cend(), conversation,
                                              &ConversationStore::comesBefore) -
                             m_items.cbegin();
        m_items.insert(at, conversation);
        m_idHashes.insert(at, hash);
        announceItems();
        return;
    }
    if (!member) {
        m_items.removeAt(found);
        m_idHashes.removeAt(found);
        announceItems();
        return;
    }
    const auto begin = m_items.cbegin();
    qsizetype target =
        std::upper_bound(begin, begin + found, conversation, &ConversationStore::comesBefore) - begin;
    if (target == found) {
        target = std::upper_bound(begin + found + 1, m_items.cend(), conversation,
                                  &ConversationStore::comesBefore) -
                 begin - 1;
    }
    if (target == found && m_items.at(found) == conversation) {
        return;
    }
    moveElement(m_items, found, target);
    moveElement(m_idHashes, found, target);
    m_items[target] = conversation;
    m_lastMove = ItemMove{m_itemsVersion + 1, found, target};
    announceItems();
}

void ConversationStore::show(const QString& id, const std::optional<Conversation>& value,
                             std::optional<qsizetype> index) {
    if (value && !index) {
        place(*value);
        return;
    }
    QList<Conversation> list = m_items;
    list.removeIf([&id](const Conversation& item) { return item.id == id; });
    if (value) {
        list.insert(std::clamp<qsizetype>(*index, 0, list.size()), *value);
    }
    setItems(std::move(list));
}

// ---- optimistic changes ----

void ConversationStore::update(const QString& id, const ConversationPatch& patch, QObject* context,
                               Done done) {
    const ContextCallback<Result<void, APIError>> reply(context, std::move(done));
    quint64 number = 0;
    if (const qsizetype position = indexOf(id); position >= 0) {
        number = ++m_changeCount;
        if (!m_changes.contains(id)) {
            m_changes.insert(id, InFlight{{}, m_items.at(position), position});
        }
        upsert(patched(m_items.at(position), patch));
        m_changes[id].steps.append(InFlight::Step{number, findConversation(id)});
    }
    // Not listed: nothing shows until the server's answer; the request goes out all the same.
    ConversationEndpoints::updateConversation(
        *m_api, id, patch, this,
        [this, id, number, resets = m_resets, reply](Result<Conversation, APIError> answer) {
            if (resets == m_resets) { // answers to changes made before a sign-out change nothing
                if (answer.ok()) {
                    upsert(answer.value());
                }
                if (number != 0) {
                    settleUpdate(id, number, answer);
                }
            }
            reply(withoutValue(answer));
        });
}

void ConversationStore::settleUpdate(const QString& id, quint64 number,
                                     const Result<Conversation, APIError>& answer) {
    const auto flight = m_changes.find(id);
    if (flight == m_changes.end()) {
        return;
    }
    QList<InFlight::Step>& steps = flight->steps;
    const auto step = std::find_if(steps.begin(), steps.end(),
                                   [number](const InFlight::Step& each) { return each.number == number; });
    if (step == steps.end()) {
        return;
    }
    step->answered = true;
    step->refused = !answer.ok();
    // Taken back only while the list shows what this change made of the conversation; it then shows
    // the newest change not refused, or what it showed before the first.
    if (step->refused && findConversation(id) == step->shown) {
        const auto newest = std::find_if(steps.crbegin(), steps.crend(),
                                         [](const InFlight::Step& each) { return !each.refused; });
        if (newest != steps.crend()) {
            show(id, newest->shown, std::nullopt);
        } else {
            show(id, flight->before, flight->beforeIndex);
        }
    }
    if (std::all_of(steps.cbegin(), steps.cend(), [](const InFlight::Step& each) { return each.answered; })) {
        m_changes.erase(flight);
    }
}

void ConversationStore::deleteConversation(const QString& id, QObject* context, Done done) {
    const ContextCallback<Result<void, APIError>> reply(context, std::move(done));
    const qsizetype position = indexOf(id);
    const std::optional<Conversation> removed =
        position >= 0 ? std::optional<Conversation>(m_items.at(position)) : std::nullopt;
    show(id, std::nullopt, std::nullopt);
    ConversationEndpoints::deleteConversation(
        *m_api, id, this,
        [this, id, position, removed, resets = m_resets, reply](Result<void, APIError> answer) {
            if (resets != m_resets) {
                reply(answer);
                return;
            }
            if (!answer.ok()) {
                // Back in its place, unless something listed it again meanwhile.
                if (removed && indexOf(id) < 0) {
                    show(id, removed, position);
                }
                reply(answer);
                return;
            }
            m_changes.remove(id); // a refused change of it must not bring it back
            if (m_cache == nullptr) {
                reply(answer);
                return;
            }
            m_cache->deleteConversation(id, this, [reply, answer](CacheStatus) { reply(answer); });
        });
}

} // namespace parlane

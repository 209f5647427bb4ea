/*
 * Keeps one dated entry per scope in a map, read and written under one mutex. Both save and clear
 * write an entry, and the date it carries decides whether a later save may replace it. find turns
 * an entry that has text into JSON.
 */
#include "DevDrafts.h"

#include "ChangeFeed.h"
#include "JsonText.h"

namespace devserver {

namespace {

// The client writes "YYYY-MM-DDTHH:MM:SS.sssZ"; texts of that one form compare in time order. Any
// other text is not a date this server can compare.
bool isComparableDate(const std::string& text) {
    return text.size() == 24 && text[10] == 'T' && text[19] == '.' && text.back() == 'Z';
}

} // namespace

bool DevDrafts::save(const std::string& scope, const std::string& text,
                     const std::vector<std::string>& attachmentIds,
                     const std::optional<std::string>& updatedAt) {
    const std::string date = updatedAt && isComparableDate(*updatedAt) ? *updatedAt : ChangeFeed::nowText();
    std::lock_guard locker(m_lock);
    const auto kept = m_drafts.find(scope);
    // Strictly later, so a save dated the same as the kept entry replaces it. A cleared entry is
    // compared as well, by the date of its clear.
    if (kept != m_drafts.end() && kept->second.updatedAt > date) {
        return false;
    }
    m_drafts[scope] = Draft{text, attachmentIds, date};
    return true;
}

void DevDrafts::clear(const std::string& scope) {
    std::lock_guard locker(m_lock);
    // Overwritten rather than erased: the entry without text keeps the date that save compares
    // with.
    m_drafts[scope] = Draft{std::nullopt, {}, ChangeFeed::nowText()};
}

std::optional<std::string> DevDrafts::find(const std::string& scope, bool& cleared) const {
    std::lock_guard locker(m_lock);
    const auto found = m_drafts.find(scope);
    cleared = found != m_drafts.end() && !found->second.text;
    // Returning for a cleared entry here is what makes the dereference of draft.text below valid.
    if (found == m_drafts.end() || cleared) {
        return std::nullopt;
    }
    const Draft& draft = found->second;
    return JsonObject()
        .text("scope", scope)
        .text("text", *draft.text)
        .raw("attachments", "[]")
        .raw("attachmentIds", jsonArray(draft.attachmentIds))
        .text("updatedAt", draft.updatedAt)
        .str();
}

} // namespace devserver

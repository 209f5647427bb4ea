/*
 * Carries a search hit between JSON and its record, and cuts its snippet into plain and
 * highlighted runs. Decoding insists on the id and lets the other fields fall back to a default or
 * stay absent. The snippet is stored as received; its markers are interpreted only when the runs
 * are asked for.
 */
#include "models/SearchHit.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<SearchHit> SearchHit::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    SearchHit hit;
    hit.id = *id;
    hit.conversationId = fields.string(u"conversation_id"_s).value_or(QString());
    hit.role = fields.string(u"role"_s).value_or(u"assistant"_s);
    hit.modelId = fields.string(u"model_id"_s);
    hit.createdAt = fields.date(u"created_at"_s);
    hit.title = fields.string(u"title"_s).value_or(QString());
    hit.snippet = fields.string(u"snippet"_s).value_or(QString());
    return hit;
}

JSONValue SearchHit::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"conversation_id"_s, conversationId)
        .set(u"role"_s, role)
        .set(u"model_id"_s, modelId)
        .set(u"created_at"_s, createdAt)
        .set(u"title"_s, title)
        .set(u"snippet"_s, snippet)
        .value();
}

// `rest` is a view over `snippet` that shrinks past each marker, so text is copied only when a run
// is added. "a<b>cat</b>s" gives "a" plain, "cat" highlighted and "s" plain.
QList<SearchHit::Run> SearchHit::highlightedSnippet() const {
    static constexpr QStringView opening = u"<b>";
    static constexpr QStringView closing = u"</b>";
    QList<Run> runs;
    QStringView rest = snippet;
    bool highlighted = false;
    while (true) {
        const QStringView marker = highlighted ? closing : opening;
        const qsizetype at = rest.indexOf(marker);
        if (at < 0) {
            break;
        }
        if (at > 0) {
            runs.append(Run{rest.first(at).toString(), highlighted});
        }
        rest = rest.sliced(at + marker.size());
        highlighted = !highlighted;
    }
    // What follows the last marker keeps the current state, so "a<b>cat" ends with "cat"
    // highlighted.
    if (!rest.isEmpty()) {
        runs.append(Run{rest.toString(), highlighted});
    }
    return runs;
}

} // namespace parlane

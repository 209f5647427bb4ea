#pragma once
// What the composer's draft is asking for: a slash command being typed (the draft starts with "/"),
// an "@" mention being typed at its end, or nothing. The composer shows its command list while a
// trigger is active and, when an entry is chosen, removes the trigger's text: the whole draft for a
// command, the range [location, location + length) for a mention.
//
// Offsets and lengths count UTF-16 code units of exactly the text given to detect(). Pure; callable
// from any thread.
#include <QString>

namespace parlane {

struct ComposerTrigger {
    enum class Kind { none, command, mention };

    // A command is at most this many characters (grapheme clusters), its "/" included.
    static constexpr qsizetype maximumCommandCharacters = 80;
    // A mention's query is at most this many code units.
    static constexpr qsizetype maximumMentionQuery = 40;

    Kind kind = Kind::none;
    // command: the draft without its "/"; mention: what follows the "@".
    QString query;
    // mention only: the offset of the "@" and the length of the "@" and its query.
    qint64 location = 0;
    qint64 length = 0;

    static ComposerTrigger none() { return {}; }
    static ComposerTrigger command(QString query) { return {Kind::command, std::move(query), 0, 0}; }
    static ComposerTrigger mention(QString query, qint64 location, qint64 length) {
        return {Kind::mention, std::move(query), location, length};
    }

    // Reads only the start of the text (for a command) and its last 41 code units (for a mention),
    // whatever the text's length.
    static ComposerTrigger detect(const QString& text);

    bool isActive() const { return kind != Kind::none; }
    bool operator==(const ComposerTrigger&) const = default;
};

} // namespace parlane

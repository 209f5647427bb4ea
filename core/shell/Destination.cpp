/*
 * Builds a place that is either a chat or a library section, and writes and reads it in two forms.
 * The storage string is read leniently: whatever it cannot recognise becomes a new chat. The keyed
 * JSON form is read strictly and reports an error instead. Both readers build their result through
 * the two factories, and hashing follows the same two cases as equality.
 */
#include "shell/Destination.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

// Stored window state starts with one of these two prefixes; after a change to either, strings
// saved before it would come back as a new chat.
const QString chatPrefix = u"chat:"_s;
const QString libraryPrefix = u"lib:"_s;
const QString chatKey = u"chat"_s;
const QString libraryKey = u"library"_s;
const QString payloadKey = u"_0"_s;

// Counts only the part after "conv_", so a whole id has at most 45 characters.
constexpr qsizetype maxIdLength = 40;

} // namespace

Destination Destination::chat(std::optional<QString> conversationId) {
    Destination destination;
    destination.m_place = Chat{std::move(conversationId)};
    return destination;
}

Destination Destination::library(LibrarySection section) {
    Destination destination;
    destination.m_place = Library{section};
    return destination;
}

std::optional<QString> Destination::conversationId() const {
    if (const Chat* chatPlace = std::get_if<Chat>(&m_place)) {
        return chatPlace->id;
    }
    return std::nullopt;
}

std::optional<LibrarySection> Destination::section() const {
    if (const Library* libraryPlace = std::get_if<Library>(&m_place)) {
        return libraryPlace->section;
    }
    return std::nullopt;
}

QString Destination::storageString() const {
    if (const Library* libraryPlace = std::get_if<Library>(&m_place)) {
        return libraryPrefix + rawValue(libraryPlace->section);
    }
    // A chat without an id gives just "chat:", which fromStorageString turns back into a new chat
    // because an empty id fails the pattern.
    return chatPrefix + std::get<Chat>(m_place).id.value_or(QString());
}

bool Destination::isRestorableConversationId(QStringView id) {
    static const QString idPrefix = u"conv_"_s;
    if (!id.startsWith(idPrefix)) {
        return false;
    }
    const QStringView body = id.sliced(idPrefix.size());
    if (body.isEmpty() || body.size() > maxIdLength) {
        return false;
    }
    for (QChar character : body) {
        const char16_t unit = character.unicode();
        // Plain ranges rather than QChar's letter and digit tests, which also accept characters
        // beyond ASCII: "conv_é1" is refused.
        const bool lowerLetter = unit >= u'a' && unit <= u'z';
        const bool digit = unit >= u'0' && unit <= u'9';
        if (!lowerLetter && !digit) {
            return false;
        }
    }
    return true;
}

Destination Destination::fromStorageString(QStringView text) {
    if (text.startsWith(libraryPrefix)) {
        // An unknown section is no error: the text falls through, lacks the chat prefix as well,
        // and ends as a new chat.
        if (const std::optional<LibrarySection> found =
                librarySectionFromRawValue(text.sliced(libraryPrefix.size()))) {
            return library(*found);
        }
    }
    if (text.startsWith(chatPrefix)) {
        const QStringView id = text.sliced(chatPrefix.size());
        if (isRestorableConversationId(id)) {
            return chat(id.toString());
        }
    }
    return chat();
}

JSONValue Destination::encode() const {
    KeyedEncoder inner;
    if (const Library* libraryPlace = std::get_if<Library>(&m_place)) {
        inner.set(payloadKey, libraryPlace->section);
        return KeyedEncoder().set(libraryKey, inner.value()).value();
    }
    inner.set(payloadKey, std::get<Chat>(m_place).id);
    return KeyedEncoder().set(chatKey, inner.value()).value();
}

Result<Destination> Destination::decode(const JSONValue& value) {
    const JSONValue::Object* object = value.objectRef();
    if (object == nullptr) {
        return KeyedDecoder::notAnObject();
    }
    const bool hasChat = object->contains(chatKey);
    const bool hasLibrary = object->contains(libraryKey);
    // Equal means both keys or neither, and either way the case is undecided. Further keys beside
    // the one expected are ignored.
    if (hasChat == hasLibrary) {
        return Error{u"Invalid number of keys found, expected one."_s};
    }
    if (hasChat) {
        const KeyedDecoder inner(*value.find(chatKey));
        if (!inner.isObject()) {
            return KeyedDecoder::notAnObject();
        }
        // The id may be absent, which is a new chat, whereas a library below must name its
        // section. The id's pattern is not checked here, unlike in fromStorageString.
        Result<std::optional<QString>> id = inner.requireOptional<QString>(payloadKey);
        if (!id) {
            return id.error();
        }
        return chat(*id);
    }
    const KeyedDecoder inner(*value.find(libraryKey));
    if (!inner.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    Result<LibrarySection> section = inner.require<LibrarySection>(payloadKey);
    if (!section) {
        return section.error();
    }
    return library(*section);
}

// Has to stay in step with operator==: equal destinations must hash alike, so a field added to
// either case may be hashed only if equality compares it.
size_t qHash(const Destination& destination, size_t seed) {
    // The case first, then the section's raw value or the id's presence and text.
    if (const Destination::Library* libraryPlace = std::get_if<Destination::Library>(&destination.m_place)) {
        return qHashMulti(seed, 1, rawValue(libraryPlace->section));
    }
    const std::optional<QString>& id = std::get<Destination::Chat>(destination.m_place).id;
    // has_value goes in separately because value_or makes a missing id and an empty one look the
    // same, though they compare unequal.
    return qHashMulti(seed, 0, id.has_value(), id.value_or(QString()));
}

} // namespace parlane

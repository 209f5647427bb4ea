#pragma once
// MessagePart: one piece of a message's content, tagged on the wire by "type". A part of a kind
// this client does not know is held whole as `Unknown` and written back unchanged.
#include "models/Citation.h"
#include "models/JSONValue.h"
#include "models/Result.h"
#include "models/ToolCall.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace parlane {

class MessagePart {
public:
    // Declaration order is the kind index.
    enum class Kind { Text, Reasoning, Image, File, ToolCall, Artifact, Citation, GeneratedImage, Unknown };

    struct Text {
        QString text;
        bool operator==(const Text&) const = default;
    };
    struct Reasoning {
        QString text;
        bool summarized = false; // a summary rather than the full reasoning
        bool operator==(const Reasoning&) const = default;
    };
    struct Image {
        QString attachmentId;
        QString mime = QStringLiteral("image/png");
        std::optional<QString> name;
        bool operator==(const Image&) const = default;
    };
    struct File {
        QString attachmentId;
        QString mime = QStringLiteral("application/octet-stream");
        QString name = QStringLiteral("fichier");
        std::optional<qint64> size;
        std::optional<qint64> pages;
        bool operator==(const File&) const = default;
    };
    // A reference to an artifact of the conversation; `type` travels as "artifactType".
    struct ArtifactRef {
        QString artifactId;
        QString title = QStringLiteral("Artefact");
        QString type = QStringLiteral("text");
        std::optional<QString> language;
        bool operator==(const ArtifactRef&) const = default;
    };
    struct GeneratedImage {
        QString attachmentId;
        QString prompt;
        QString model;
        bool operator==(const GeneratedImage&) const = default;
    };
    // The whole value as received, "type" included.
    struct Unknown {
        JSONValue value;
        bool operator==(const Unknown&) const = default;
    };

    // Alternatives in the order of Kind.
    using Payload = std::variant<Text, Reasoning, Image, File, parlane::ToolCall, ArtifactRef,
                                 parlane::Citation, GeneratedImage, Unknown>;

    static_assert(std::variant_size_v<Payload> == std::size_t(Kind::Unknown) + 1);

    MessagePart() = default;
    template <typename T>
    requires std::is_constructible_v<Payload, T&&> MessagePart(T&& payload)
        : m_payload(std::forward<T>(payload)) {}

    Kind kind() const { return Kind(m_payload.index()); }
    const Payload& payload() const { return m_payload; }
    template <typename T> const T* as() const { return std::get_if<T>(&m_payload); }
    // In-place access, for builders that grow a part (a streamed text) without copying it.
    template <typename T> T* asMutable() { return std::get_if<T>(&m_payload); }

    // The text of a `Text` part; absent for every other kind.
    std::optional<QString> textValue() const;
    bool isToolCall() const { return kind() == Kind::ToolCall; }

    // Fails when the value is not an object, or when the kind's required id ("attachmentId",
    // "id" of a tool call, "artifactId") is missing or not a text. An unrecognised "type"
    // never fails: it gives an `Unknown` part.
    static Result<MessagePart> decode(const JSONValue& value);
    // Never fails: a value that does not decode is kept whole as an `Unknown` part, so one
    // malformed part costs neither the rest of the answer nor its own data in the cache.
    static MessagePart decodeKeeping(const JSONValue& value);
    JSONValue encode() const;

    bool operator==(const MessagePart&) const = default;

private:
    Payload m_payload = Text{};
};

} // namespace parlane

/*
 * Turns one JSON value into the matching alternative of the payload variant and back. decode()
 * picks a branch by the "type" text and hands kinds with a required id to a helper that passes the
 * error up. Message lists want decodeKeeping(), which turns such an error into an `Unknown` part
 * holding the original value. encode() returns an `Unknown` value as it stands and otherwise
 * writes "type" first, then lets a visitor add the fields of the held kind. Keys and type texts
 * appear on both the reading and the writing side and must stay paired.
 */
#include "models/MessagePart.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

namespace parlane {
namespace {

using Part = MessagePart;

// Only "attachmentId" can fail the part. A missing "mime" keeps the default set by the struct, so
// {"type":"image","attachmentId":"a1"} gives "image/png", and encode() then passes that default on
// as if it had been received.
Result<MessagePart> decodeImage(const KeyedDecoder& fields) {
    Result<QString> attachmentId = fields.require<QString>(QStringLiteral("attachmentId"));
    if (!attachmentId) {
        return attachmentId.error();
    }
    Part::Image image{*attachmentId};
    image.mime = fields.string(QStringLiteral("mime")).value_or(image.mime);
    image.name = fields.string(QStringLiteral("name"));
    return MessagePart(std::move(image));
}

// The name and mime fall back to the struct's defaults, while size and pages stay absent when they
// cannot be read, so an unknown size is not mistaken for 0.
Result<MessagePart> decodeFile(const KeyedDecoder& fields) {
    Result<QString> attachmentId = fields.require<QString>(QStringLiteral("attachmentId"));
    if (!attachmentId) {
        return attachmentId.error();
    }
    Part::File file{*attachmentId};
    file.mime = fields.string(QStringLiteral("mime")).value_or(file.mime);
    file.name = fields.string(QStringLiteral("name")).value_or(file.name);
    file.size = fields.decodeLenientInt(QStringLiteral("size"));
    file.pages = fields.decodeLenientInt(QStringLiteral("pages"));
    return MessagePart(std::move(file));
}

// The artifact's own type is read from "artifactType", because "type" in the same object already
// names the kind of part.
Result<MessagePart> decodeArtifact(const KeyedDecoder& fields) {
    Result<QString> artifactId = fields.require<QString>(QStringLiteral("artifactId"));
    if (!artifactId) {
        return artifactId.error();
    }
    Part::ArtifactRef artifact{*artifactId};
    artifact.title = fields.string(QStringLiteral("title")).value_or(artifact.title);
    artifact.type = fields.string(QStringLiteral("artifactType")).value_or(artifact.type);
    artifact.language = fields.string(QStringLiteral("language"));
    return MessagePart(std::move(artifact));
}

Result<MessagePart> decodeGeneratedImage(const KeyedDecoder& fields) {
    Result<QString> attachmentId = fields.require<QString>(QStringLiteral("attachmentId"));
    if (!attachmentId) {
        return attachmentId.error();
    }
    // Positional initialisation: the three values must follow the declaration order of
    // GeneratedImage. All three are texts, so swapping two of them would still compile.
    return MessagePart(Part::GeneratedImage{*attachmentId,
                                            fields.string(QStringLiteral("prompt")).value_or(QString()),
                                            fields.string(QStringLiteral("model")).value_or(QString())});
}

// Kind by kind, the fields of each part's payload under their keys.
struct EncodeVisitor {
    // Held by reference, so the const call operators still write into the caller's encoder, which
    // must outlive the visitor.
    KeyedEncoder& out;

    void operator()(const Part::Text& part) const { out.set(QStringLiteral("text"), part.text); }
    void operator()(const Part::Reasoning& part) const {
        out.set(QStringLiteral("text"), part.text).set(QStringLiteral("summarized"), part.summarized);
    }
    void operator()(const Part::Image& part) const {
        out.set(QStringLiteral("attachmentId"), part.attachmentId)
            .set(QStringLiteral("mime"), part.mime)
            .set(QStringLiteral("name"), part.name);
    }
    void operator()(const Part::File& part) const {
        out.set(QStringLiteral("attachmentId"), part.attachmentId)
            .set(QStringLiteral("mime"), part.mime)
            .set(QStringLiteral("name"), part.name)
            .set(QStringLiteral("size"), part.size)
            .set(QStringLiteral("pages"), part.pages);
    }
    // A tool call produces its own object, whose members are copied one by one beside "type", so
    // the call lies flat in the part. This mirrors decode(), which gives ToolCall the whole value
    // rather than a nested member.
    void operator()(const ToolCall& call) const {
        const JSONValue::Object object = call.encodeObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            out.set(it.key(), it.value());
        }
    }
    void operator()(const Part::ArtifactRef& part) const {
        out.set(QStringLiteral("artifactId"), part.artifactId)
            .set(QStringLiteral("title"), part.title)
            .set(QStringLiteral("artifactType"), part.type)
            .set(QStringLiteral("language"), part.language);
    }
    void operator()(const Citation& part) const {
        out.set(QStringLiteral("url"), part.url)
            .set(QStringLiteral("title"), part.title)
            .set(QStringLiteral("snippet"), part.snippet);
    }
    void operator()(const Part::GeneratedImage& part) const {
        out.set(QStringLiteral("attachmentId"), part.attachmentId)
            .set(QStringLiteral("prompt"), part.prompt)
            .set(QStringLiteral("model"), part.model);
    }
    // Needed for std::visit to compile, though encode() returns before visiting when the part is
    // `Unknown`.
    void operator()(const Part::Unknown&) const {}
};

// Each text must equal the one decode() compares with. If the two drift apart, a part written here
// comes back as `Unknown` instead of its kind. The result points to a static literal, so nobody
// has to free it.
const char16_t* wireType(MessagePart::Kind kind) {
    switch (kind) {
    case Part::Kind::Text:
        return u"text";
    case Part::Kind::Reasoning:
        return u"reasoning";
    case Part::Kind::Image:
        return u"image";
    case Part::Kind::File:
        return u"file";
    case Part::Kind::ToolCall:
        return u"tool_call";
    case Part::Kind::Artifact:
        return u"artifact";
    case Part::Kind::Citation:
        return u"citation";
    case Part::Kind::GeneratedImage:
        return u"generated_image";
    case Part::Kind::Unknown:
        break;
    }
    // Reached for `Unknown`, which has no fixed text of its own; its real "type" is inside the
    // kept value.
    return u"";
}

} // namespace

// Reasoning carries a text too, but as<Text>() is null for it, so reasoning is never returned as
// answer text.
std::optional<QString> MessagePart::textValue() const {
    if (const Text* part = as<Text>()) {
        return part->text;
    }
    return std::nullopt;
}

Result<MessagePart> MessagePart::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return Error{QStringLiteral("Type mismatch: expected a message part object")};
    }
    const KeyedDecoder fields(value);
    // An absent "type" becomes an empty text, which matches no branch below, so the object ends up
    // whole in an `Unknown` part.
    const QString type = fields.string(QStringLiteral("type")).value_or(QString());
    if (type == u"text") {
        return MessagePart(Text{fields.string(QStringLiteral("text")).value_or(QString())});
    }
    if (type == u"reasoning") {
        return MessagePart(Reasoning{fields.string(QStringLiteral("text")).value_or(QString()),
                                     fields.boolean(QStringLiteral("summarized")).value_or(false)});
    }
    if (type == u"image") {
        return decodeImage(fields);
    }
    if (type == u"file") {
        return decodeFile(fields);
    }
    if (type == u"tool_call") {
        Result<ToolCall> call = ToolCall::decodeLenient(value);
        if (!call) {
            return call.error();
        }
        return MessagePart(std::move(call).value());
    }
    if (type == u"artifact") {
        return decodeArtifact(fields);
    }
    if (type == u"citation") {
        // Nothing is required here: a citation without "url" still decodes, with an empty address,
        // so code that needs an address has to test for it.
        return MessagePart(Citation{fields.string(QStringLiteral("url")).value_or(QString()),
                                    fields.string(QStringLiteral("title")),
                                    fields.string(QStringLiteral("snippet"))});
    }
    if (type == u"generated_image") {
        return decodeGeneratedImage(fields);
    }
    return MessagePart(Unknown{value});
}

// For example, {"type":"image"} fails in decode() for lack of "attachmentId", so the part becomes
// `Unknown` around that same object, and encode() later gives back {"type":"image"}. The number 42
// is kept the same way.
MessagePart MessagePart::decodeKeeping(const JSONValue& value) {
    Result<MessagePart> decoded = decode(value);
    return decoded ? std::move(decoded).value() : MessagePart(Unknown{value});
}

JSONValue MessagePart::encode() const {
    // Must come before the encoder is used: wireType() has no text for `Unknown`, and the visitor
    // writes nothing for it, so the received data would be lost.
    if (const Unknown* unknown = as<Unknown>()) {
        return unknown->value;
    }
    KeyedEncoder out;
    out.set(QStringLiteral("type"), QString::fromUtf16(wireType(kind())));
    std::visit(EncodeVisitor{out}, m_payload);
    return out.value();
}

} // namespace parlane

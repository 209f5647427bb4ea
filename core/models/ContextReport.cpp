/*
 * Decodes the server's report on how full a conversation's context is, section by section. Every
 * section refuses a value that is not an object, except that a tool may also be plain text, and
 * reads its fields leniently. The outer decode absorbs those refusals: model, measured and
 * estimate become absent, messages, tools and cost take default values, and bad files or tools are
 * left out of their lists. Only a report that is itself not an object fails.
 */
#include "models/ContextReport.h"

#include "models/KeyedDecoder.h"

#include <algorithm>

namespace parlane {

// Builds a model from facts already at hand instead of JSON. Fields without a parameter, such as
// provider and status, keep their defaults.
ContextReport::Model ContextReport::Model::make(const QString& id, const std::optional<QString>& displayName,
                                                std::optional<qint64> contextWindow,
                                                std::optional<qint64> maxOutputTokens) {
    Model model;
    model.id = id;
    // An absent name falls back to the id, but an empty one that is present is kept.
    model.displayName = displayName.value_or(id);
    model.contextWindow = contextWindow;
    model.maxOutputTokens = maxOutputTokens;
    return model;
}

Result<ContextReport::Model> ContextReport::Model::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Model model;
    model.id = fields.string(QStringLiteral("id")).value_or(QString());
    // The id must be read first, since it stands in for a missing display name. When both are
    // missing, both are empty.
    model.displayName = fields.string(QStringLiteral("displayName")).value_or(model.id);
    model.provider = fields.string(QStringLiteral("provider"));
    model.route = fields.string(QStringLiteral("route"));
    model.creator = fields.string(QStringLiteral("creator"));
    model.creatorName = fields.string(QStringLiteral("creatorName"));
    model.logo = fields.string(QStringLiteral("logo"));
    model.contextWindow = fields.decodeLenientInt(QStringLiteral("contextWindow"));
    model.maxOutputTokens = fields.decodeLenientInt(QStringLiteral("maxOutputTokens"));
    model.status = fields.string(QStringLiteral("status"));
    return model;
}

Result<ContextReport::Measured> ContextReport::Measured::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Measured measured;
    measured.source = fields.string(QStringLiteral("source"));
    measured.inputTokens = fields.decodeLenientInt(QStringLiteral("inputTokens"));
    measured.outputTokens = fields.decodeLenientInt(QStringLiteral("outputTokens"));
    measured.cachedTokens = fields.decodeLenientInt(QStringLiteral("cachedTokens"));
    measured.reasoningTokens = fields.decodeLenientInt(QStringLiteral("reasoningTokens"));
    measured.model = fields.string(QStringLiteral("model"));
    measured.at = fields.date(QStringLiteral("at"));
    return measured;
}

std::optional<double> ContextReport::Estimate::fraction() const {
    if (!percentOfContext) {
        return std::nullopt;
    }
    return std::clamp(*percentOfContext / 100.0, 0.0, 1.0);
}

Result<ContextReport::Estimate> ContextReport::Estimate::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Estimate estimate;
    estimate.source = fields.string(QStringLiteral("source"));
    estimate.nextRequestTokens = fields.decodeLenientInt(QStringLiteral("nextRequestTokens"));
    estimate.percentOfContext = fields.decodeLenientDouble(QStringLiteral("percentOfContext"));
    estimate.images = fields.decodeLenientInt(QStringLiteral("images"));
    return estimate;
}

Result<ContextReport::MessageCounts> ContextReport::MessageCounts::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    MessageCounts counts;
    // The total falls back to 0, while the counts per role stay absent when unknown. Nothing
    // checks that they add up to the total.
    counts.count = fields.decodeLenientInt(QStringLiteral("count")).value_or(0);
    counts.user = fields.decodeLenientInt(QStringLiteral("user"));
    counts.assistant = fields.decodeLenientInt(QStringLiteral("assistant"));
    return counts;
}

Result<ContextReport::File> ContextReport::File::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    // These readers let one lookup try several spellings of a key in the order listed, for texts
    // and for integers.
    const auto text = [&](const QString& key) { return fields.string(key); };
    const auto integer = [&](const QString& key) { return fields.decodeLenientInt(key); };
    File file;
    file.filename = fields.first({QStringLiteral("filename"), QStringLiteral("name")}, text)
                        .value_or(QStringLiteral("Fichier"));
    // The file name, already settled above, replaces a missing id: {"name": "a.pdf"} gets "a.pdf"
    // for both. Ids are therefore not sure to be unique, as two files with neither name nor id
    // both get "Fichier".
    file.id = fields.string(QStringLiteral("id")).value_or(file.filename);
    file.mime = fields.string(QStringLiteral("mime"));
    file.sizeBytes =
        fields.first({QStringLiteral("sizeBytes"), QStringLiteral("size_bytes"), QStringLiteral("size")}, integer);
    file.tokens = fields.first({QStringLiteral("tokens"), QStringLiteral("estimatedTokens")}, integer);
    file.kind = fields.string(QStringLiteral("kind"));
    file.chars = fields.decodeLenientInt(QStringLiteral("chars"));
    // This key and "index_status" are read in snake case only, unlike the size, which has both
    // spellings.
    file.pageCount = fields.decodeLenientInt(QStringLiteral("page_count"));
    file.indexStatus = fields.string(QStringLiteral("index_status"));
    return file;
}

// Accepts two forms: the text "search" gives a tool of that name without a category, and an object
// gives its name and category. An object without a name is kept as "?", so it still counts in the
// list. A number or an array fails, and the list then drops it.
Result<ContextReport::Tools::Tool> ContextReport::Tools::Tool::decode(const JSONValue& value) {
    if (const QString* name = value.stringRef()) {
        return Tool{*name, std::nullopt};
    }
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    return Tool{fields.string(QStringLiteral("name")).value_or(QStringLiteral("?")),
                fields.string(QStringLiteral("category"))};
}

Result<ContextReport::Tools> ContextReport::Tools::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    Tools tools;
    // A missing flag reads as disabled, even when the list holds tools; the two are not
    // reconciled.
    tools.enabled = fields.boolean(QStringLiteral("enabled")).value_or(false);
    tools.list = fields.lossyList<Tool>(QStringLiteral("list"));
    return tools;
}

Result<ContextReport::Cost> ContextReport::Cost::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    return Cost{fields.decodeLenientDouble(QStringLiteral("conversationUsd")), fields.string(QStringLiteral("source"))};
}

Result<ContextReport> ContextReport::decode(const JSONValue& value) {
    if (!value.isObject()) {
        return KeyedDecoder::notAnObject();
    }
    const KeyedDecoder fields(value);
    ContextReport report;
    // These three stay optional, so readers can tell a section that was not usable from one with
    // empty fields.
    report.model = fields.value<Model>(QStringLiteral("model"));
    report.measured = fields.value<Measured>(QStringLiteral("measured"));
    report.estimate = fields.value<Estimate>(QStringLiteral("estimate"));
    // From here on a missing or malformed section becomes its default value, so readers need no
    // presence check but cannot see that it was missing.
    report.messages = fields.value<MessageCounts>(QStringLiteral("messages")).value_or(MessageCounts{});
    report.files = fields.lossyList<File>(QStringLiteral("files"));
    report.tools = fields.value<Tools>(QStringLiteral("tools")).value_or(Tools{});
    report.cost = fields.value<Cost>(QStringLiteral("cost")).value_or(Cost{});
    report.streaming = fields.boolean(QStringLiteral("streaming")).value_or(false);
    return report;
}

} // namespace parlane

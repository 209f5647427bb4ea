/*
 * Maps a project record to and from its snake_case JSON. Only the id can make decoding fail; each
 * other field is read leniently and ends up absent when it does not read, except the name, which
 * gets a fixed text.
 */
#include "models/Project.h"

#include "models/KeyedDecoder.h"
#include "models/KeyedEncoder.h"

using namespace Qt::StringLiterals;

namespace parlane {

Result<Project> Project::decode(const JSONValue& value) {
    KeyedDecoder fields(value);
    Result<QString> id = fields.require<QString>(u"id"_s);
    if (!id) {
        return id.error();
    }
    Project project;
    project.id = *id;
    // The same fallback as the member initialiser in the header; change both together.
    project.name = fields.string(u"name"_s).value_or(u"Projet"_s);
    project.description = fields.string(u"description"_s);
    project.instructions = fields.string(u"instructions"_s);
    project.defaultModel = fields.string(u"default_model"_s);
    project.color = fields.string(u"color"_s);
    project.icon = fields.string(u"icon"_s);
    project.notes = fields.string(u"notes"_s);
    // No value_or(0) here: an unreadable count stays absent, and encode() passes that absence on
    // instead of writing zero.
    project.conversationCount = fields.decodeLenientInt(u"conversation_count"_s);
    project.fileCount = fields.decodeLenientInt(u"file_count"_s);
    project.createdAt = fields.date(u"created_at"_s);
    return project;
}

JSONValue Project::encode() const {
    return KeyedEncoder()
        .set(u"id"_s, id)
        .set(u"name"_s, name)
        .set(u"description"_s, description)
        .set(u"instructions"_s, instructions)
        .set(u"default_model"_s, defaultModel)
        .set(u"color"_s, color)
        .set(u"icon"_s, icon)
        .set(u"notes"_s, notes)
        .set(u"conversation_count"_s, conversationCount)
        .set(u"file_count"_s, fileCount)
        .set(u"created_at"_s, createdAt)
        .value();
}

} // namespace parlane

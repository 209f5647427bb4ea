#pragma once
// ConversationExporter: the two text exports of a loaded conversation and the name suggested for
// every conversation export. A Markdown document of the visible branch, a JSON envelope of the active
// path or of every version, and a file name. Pure: no state, any thread.
#include "models/ConversationDetail.h"
#include "models/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace parlane::ConversationExporter {

// The zone the Markdown export and the copied conversation write their dates in: "America/Toronto",
// or the system's zone when the system does not know that one.
QTimeZone exportTimeZone();

// The visible branch as Markdown: a title, an export line dated `now` in `zone` (fr_CA numeric date,
// short time), then each message's heading, its parts, an answer's state and usage lines. Nothing is
// escaped; the document ends with exactly one line feed.
QString markdown(const ConversationDetail& detail, const QDateTime& now, const QTimeZone& zone);

// The export envelope {conversation, exportedAt, format, messages, version} written pretty, keys
// sorted, slashes bare, dates in the server's form. `allVersions` exports every message of the detail
// (each branch and version), otherwise the active path. Fails when a value cannot be encoded, so that
// nothing stands in for the conversation.
Result<QByteArray> json(const ConversationDetail& detail, bool allVersions, const QDateTime& now);

// `prefix` + " - " + the title without the characters file systems refuse (cut at 50 characters;
// "sans titre" when nothing is left) + " - " + the UTC date of `date` as YYYY-MM-DD. No extension.
QString fileName(const QString& prefix, const QString& title, const QDateTime& date);

} // namespace parlane::ConversationExporter

/*
 * Builds the same JSON bytes at every call, since each message's fields derive only from its index
 * and constants. One function makes a single message as a JSON value; the other collects these in
 * index order, wraps them with the conversation's own fields and encodes the whole once. No state
 * is kept between calls.
 */
#pragma once
// A large generated conversation detail for the benchmarks: 2,000 messages of mixed parts (reasoning,
// text, tool calls, citations), about 2 MB of JSON.
#include "models/JSONValue.h"

#include <QByteArray>
#include <QString>

namespace parlane::bench {

// The index alone decides the shape: every message has reasoning and text, and the remainders by 3
// and 4 add the optional parts. Index 4 gets a citation, 6 a tool call, 12 both, 5 neither.
inline JSONValue generatedMessage(int index) {
    const QString id = QStringLiteral("msg_%1").arg(index);
    const QString prose = QStringLiteral("Paragraphe %1 : ").arg(index) + QString(700, u'x');
    JSONValue::Array parts = {
        JSONValue::Object{{"type", "reasoning"}, {"text", QString(150, u'r')}, {"summarized", true}},
        JSONValue::Object{{"type", "text"}, {"text", prose}},
    };
    // Over indexes 0 to 1999 this holds 667 times, and the citation test below 500 times.
    if (index % 3 == 0) {
        parts.append(JSONValue::Object{{"type", "tool_call"},
                                       {"id", id + QStringLiteral("_t")},
                                       {"name", "web_search"},
                                       {"input", JSONValue::Object{{"q", "météo Gaspésie"}}},
                                       {"status", "ok"},
                                       {"output", JSONValue::Array{"a", "b", 3}},
                                       {"durationMs", 812}});
    }
    if (index % 4 == 0) {
        parts.append(JSONValue::Object{{"type", "citation"},
                                       {"url", "https://www.example.com/page"},
                                       {"title", "Exemple"},
                                       {"snippet", QString(80, u's')}});
    }
    // Messages form one straight chain: msg_7, an assistant turn because 7 is odd, has msg_6 as
    // its parent.
    return JSONValue::Object{
        {"id", id},
        {"conversation_id", "conv_bench"},
        {"parent_id", QStringLiteral("msg_%1").arg(index - 1)},
        {"role", index % 2 == 0 ? "user" : "assistant"},
        {"parts", parts},
        {"model_id", "openai/gpt-4o"},
        {"usage", JSONValue::Object{{"input", 1200}, {"output", "340"}, {"costUsd", 0.0042}}},
        {"cost_usd", 0.0042},
        {"latency_ms", 2300},
        {"status", "complete"},
        {"active", true},
        {"created_at", "2025-03-07T14:05:09.250Z"},
    };
}

inline QByteArray generatedDetail() {
    JSONValue::Array messages;
    for (int index = 0; index < 2000; ++index) {
        messages.append(generatedMessage(index));
    }
    const JSONValue detail = JSONValue::Object{
        {"conversation", JSONValue::Object{{"id", "conv_bench"},
                                           {"title", "Banc d'essai"},
                                           {"created_at", "2025-03-07T14:05:09.250Z"}}},
        {"messages", messages},
        {"siblings",
         JSONValue::Array{JSONValue::Object{{"parent_id", "msg_1"}, {"role", "assistant"}, {"n", 2}}}},
        {"attachments", JSONValue::Array{JSONValue::Object{{"id", "a1"}, {"filename", "f.pdf"}}}},
        {"artifacts", JSONValue::Array{JSONValue::Object{{"id", "r1"}, {"title", "T"}}}},
    };
    // A failed encoding yields an empty array rather than an error, so a caller can notice it only
    // by checking the size.
    return detail.encodedData().valueOr(QByteArray());
}

} // namespace parlane::bench

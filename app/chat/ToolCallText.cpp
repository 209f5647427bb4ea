/*
 * Turns tool calls into the words, colours and code blocks that the cards and the group header
 * paint. One set of functions describes a single call from its status, input and output; the other
 * derives a summary, counts and a colour from a list. Nothing is kept between calls except a
 * constant symbol table, so callers can ask again on each repaint.
 */
#include "chat/ToolCallText.h"

#include "models/CharacterCut.h"
#include "models/Format.h"

#include <QHash>

namespace parlane::ToolCallText {

namespace {

// A value that cannot be encoded becomes the text "null", so callers always have something to
// show.
QString prettyJSON(const JSONValue& value) {
    const Result<QByteArray> data = value.encodedData(true);
    return data.ok() ? QString::fromUtf8(data.value()) : QStringLiteral("null");
}

// A missing member and a member that is not a string both give nullopt. Callers check that the
// input is an object first.
std::optional<QString> stringMember(const JSONValue& input, const QString& key) {
    const std::optional<JSONValue> member = input[key];
    return member ? member->stringValue() : std::nullopt;
}

} // namespace

QString symbol(const QString& toolName) {
    static const QHash<QString, QString> symbols = {
        {QStringLiteral("web_search"), QStringLiteral("magnifyingglass")},
        {QStringLiteral("fetch_page"), QStringLiteral("globe")},
        {QStringLiteral("python"), QStringLiteral("terminal")},
        {QStringLiteral("search_documents"), QStringLiteral("doc.text.magnifyingglass")},
        {QStringLiteral("generate_image"), QStringLiteral("photo")},
        {QStringLiteral("save_memory"), QStringLiteral("brain.head.profile")},
    };
    return symbols.value(toolName, QStringLiteral("wrench.and.screwdriver"));
}

QString argumentSummary(const ToolCall& call) {
    if (!call.input.isObject()) {
        return {};
    }
    for (const QString& key : {QStringLiteral("query"), QStringLiteral("url"), QStringLiteral("prompt"),
                               QStringLiteral("content")}) {
        // The listed order decides: an input with both "url" and "content" gives the url. Only the
        // presence of a string is tested, not whether it has content.
        if (const std::optional<QString> text = stringMember(call.input, key)) {
            return *text;
        }
    }
    if (const std::optional<QString> code = stringMember(call.input, QStringLiteral("code"))) {
        // For "import os\nprint(1)" the break is at index 9, so "import os" is returned; code
        // without a break is returned whole.
        const qsizetype end = code->indexOf(QLatin1Char('\n'));
        return end < 0 ? *code : code->left(end);
    }
    return {};
}

ColorRole dotRole(ToolCallStatus status) {
    switch (status) {
    case ToolCallStatus::PendingApproval:
        return ColorRole::warn;
    case ToolCallStatus::Running:
        return ColorRole::accent;
    case ToolCallStatus::Ok:
        return ColorRole::ok;
    case ToolCallStatus::Error:
        return ColorRole::danger;
    case ToolCallStatus::Denied:
        return ColorRole::muted;
    }
    // The switch has no default, so a compiler can warn when a status is added without a case;
    // this line covers a value outside the cases.
    return ColorRole::muted;
}

QString headerLabel(const ToolCall& call) {
    switch (call.status) {
    case ToolCallStatus::PendingApproval:
        return QStringLiteral("en attente d'accord");
    case ToolCallStatus::Running:
        return {};
    case ToolCallStatus::Ok:
        return call.durationMs ? Format::duration(call.durationMs) : QString();
    case ToolCallStatus::Error:
        return QStringLiteral("erreur");
    case ToolCallStatus::Denied:
        return QStringLiteral("refusé");
    }
    return {};
}

// A finished call's label is its duration, which is muted although its dot is not; the other
// labels share the dot's colour.
ColorRole headerLabelRole(ToolCallStatus status) {
    return status == ToolCallStatus::Ok ? ColorRole::muted : dotRole(status);
}

QString accessibilityWord(ToolCallStatus status) {
    switch (status) {
    case ToolCallStatus::PendingApproval:
        return QStringLiteral("en attente d'accord");
    case ToolCallStatus::Running:
        return QStringLiteral("en cours");
    case ToolCallStatus::Ok:
        return QStringLiteral("terminé");
    case ToolCallStatus::Error:
        return QStringLiteral("erreur");
    case ToolCallStatus::Denied:
        return QStringLiteral("refusé");
    }
    return {};
}

Code arguments(const ToolCall& call) {
    if (call.name == QStringLiteral("python")) {
        const std::optional<QString> code =
            call.input.isObject() ? stringMember(call.input, QStringLiteral("code")) : std::nullopt;
        // Without a string "code" the whole input is shown as JSON, still under the python label.
        return {QStringLiteral("python"), code ? *code : prettyJSON(call.input)};
    }
    return {QStringLiteral("json"), prettyJSON(call.input)};
}

// nullopt tells the card to build no output block. The cut is made after encoding, so long JSON
// can end in the middle of a value.
std::optional<QString> output(const ToolCall& call) {
    if (!call.output || call.output->isNull()) {
        return std::nullopt;
    }
    const std::optional<QString> text = call.output->stringValue();
    return leadingCharacters(text ? *text : prettyJSON(*call.output), outputLimit);
}

// The hash has no order, so the list keeps the names as first met. Calls to web_search, python and
// web_search give "web_search ×2 · python".
QString groupSummary(const QList<ToolCall>& calls) {
    QStringList names;
    QHash<QString, int> counts;
    for (const ToolCall& call : calls) {
        // operator[] inserts 0 for a new name and the increment returns the old value, so each
        // name is appended once.
        if (counts[call.name]++ == 0) {
            names.append(call.name);
        }
    }
    QStringList entries;
    for (const QString& name : std::as_const(names)) {
        const int count = counts.value(name);
        entries.append(count >= 2 ? name + QStringLiteral(" ×") + QString::number(count) : name);
    }
    return entries.join(QStringLiteral(" · "));
}

QList<ToolCall> activeCalls(const QList<ToolCall>& calls) {
    QList<ToolCall> active;
    for (const ToolCall& call : calls) {
        if (call.status == ToolCallStatus::PendingApproval || call.status == ToolCallStatus::Running) {
            active.append(call);
        }
    }
    return active;
}

qsizetype errorCount(const QList<ToolCall>& calls) {
    return std::count_if(calls.begin(), calls.end(),
                         [](const ToolCall& call) { return call.status == ToolCallStatus::Error; });
}

qint64 totalDurationMs(const QList<ToolCall>& calls) {
    qint64 total = 0;
    for (const ToolCall& call : calls) {
        // A call without a duration adds nothing: 1200, none and 300 give 1500.
        total += call.durationMs.value_or(0);
    }
    return total;
}

// Active calls are tested first, so a failure shows in the dot only once nothing waits or runs.
// Denied calls count as neither, so a group of only denied calls is ok.
ColorRole groupDotRole(const QList<ToolCall>& calls) {
    if (!activeCalls(calls).isEmpty()) {
        return ColorRole::accent;
    }
    return errorCount(calls) > 0 ? ColorRole::warn : ColorRole::ok;
}

} // namespace parlane::ToolCallText

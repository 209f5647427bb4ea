/*
 * Keeps each routing mode, its wire text and its French label together in one table, on which the
 * functions here draw. Text is turned into a mode by scanning the rows, a mode into text by direct
 * index, and the JSON decode puts a type check before the scan.
 */
#include "models/RoutingMode.h"

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

struct RoutingModeEntry {
    RoutingMode mode;
    QStringView wire;
    QStringView label;
};

// One row per case, in display order.
constexpr RoutingModeEntry routingModeEntries[] = {
    {RoutingMode::manual, u"manual", u"Manuel"},     {RoutingMode::auto_, u"auto", u"Automatique"},
    {RoutingMode::fast, u"fast", u"Rapide"},         {RoutingMode::quality, u"quality", u"Qualité"},
    {RoutingMode::economy, u"economy", u"Économie"},
};

// The row is found by the enum's number, so the rows must stand in the order of the enum's
// declaration: `fast` is 2 and picks the third row. Reordering one without the other would mix up
// the texts, and a case without a row would read past the end.
const RoutingModeEntry& routingModeEntryOf(RoutingMode mode) {
    return routingModeEntries[int(mode)];
}

} // namespace

const QList<RoutingMode>& allRoutingModes() {
    // Built once; function-local statics are initialised safely when threads race to first use.
    static const QList<RoutingMode> modes = [] {
        QList<RoutingMode> list;
        for (const RoutingModeEntry& entry : routingModeEntries) {
            list.append(entry.mode);
        }
        return list;
    }();
    return modes;
}

std::optional<RoutingMode> routingModeFromRawValue(QStringView text) {
    for (const RoutingModeEntry& entry : routingModeEntries) {
        if (entry.wire == text) {
            return entry.mode;
        }
    }
    return std::nullopt;
}

QString rawValue(RoutingMode mode) {
    return routingModeEntryOf(mode).wire.toString();
}

QString label(RoutingMode mode) {
    return routingModeEntryOf(mode).label.toString();
}

// A value that is not a string and a string that names no mode fail with different messages.
// "Auto" is of the second kind, since the scan is case-sensitive, and the message repeats it.
Result<RoutingMode> Decode<RoutingMode>::from(const JSONValue& value) {
    const QString* text = value.stringRef();
    if (text == nullptr) {
        return Error{u"Type mismatch: expected a routing mode string"_s};
    }
    if (const std::optional<RoutingMode> mode = routingModeFromRawValue(*text)) {
        return *mode;
    }
    return Error{u"Unknown routing mode "_s + *text};
}

} // namespace parlane

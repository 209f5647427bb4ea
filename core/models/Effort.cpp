/*
 * Maps efforts to their wire strings and French labels through one constant table, used both ways:
 * indexed by the enum value to get a text, scanned row by row to get an effort from a text.
 * Decoding from JSON uses that same scan, so the table alone decides which strings are accepted.
 */
#include "models/Effort.h"

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

struct EffortEntry {
    Effort effort;
    QStringView wire;
    QStringView label;
};

// One row per case, in display order.
constexpr EffortEntry effortEntries[] = {
    {Effort::low, u"low", u"Faible"},  {Effort::medium, u"medium", u"Moyen"},
    {Effort::high, u"high", u"Élevé"}, {Effort::xhigh, u"xhigh", u"Très élevé"},
    {Effort::max, u"max", u"Maximal"},
};

const EffortEntry& effortEntryOf(Effort effort) {
    // The enum value is the row number, so the rows must keep the enum's declaration order:
    // Effort::high is 2 and reads the third row. A case added without its row would index past the
    // end.
    return effortEntries[int(effort)];
}

} // namespace

const QList<Effort>& allEfforts() {
    // Built once; function-local statics are initialised safely when threads race to first use.
    static const QList<Effort> efforts = [] {
        QList<Effort> list;
        for (const EffortEntry& entry : effortEntries) {
            list.append(entry.effort);
        }
        return list;
    }();
    return efforts;
}

std::optional<Effort> effortFromRawValue(QStringView text) {
    for (const EffortEntry& entry : effortEntries) {
        if (entry.wire == text) {
            return entry.effort;
        }
    }
    return std::nullopt;
}

QString rawValue(Effort effort) {
    return effortEntryOf(effort).wire.toString();
}

QString label(Effort effort) {
    return effortEntryOf(effort).label.toString();
}

Result<Effort> Decode<Effort>::from(const JSONValue& value) {
    const QString* text = value.stringRef();
    if (text == nullptr) {
        return Error{u"Type mismatch: expected an effort string"_s};
    }
    if (const std::optional<Effort> effort = effortFromRawValue(*text)) {
        return *effort;
    }
    // The rejected text is quoted, so "turbo" gives "Unknown effort turbo".
    return Error{u"Unknown effort "_s + *text};
}

} // namespace parlane

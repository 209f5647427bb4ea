/*
 * Translates a timeline event into the ordered lines of its detail block, without measuring or
 * drawing anything. lines() switches on the event's kind and either builds the lines itself or
 * hands over to a helper that appends to the same list, so the order of appends is the order on
 * screen. Absent fields usually drop their line, but tool, artefact and model change events have
 * one line that is added even without content. Model identities come from the catalogue, through
 * the caller's cache if there is one.
 */
#include "panels/TimelineDetails.h"

#include "catalog/CatalogIdentity.h"
#include "models/Format.h"
#include "panels/TimelineTexts.h"
#include "text/OneLinePreview.h"

namespace parlane {

const QFont& TimelineDetailLine::font(Style style) {
    // Both fonts are built on first use and kept for the life of the program, which is what makes
    // returning a reference valid.
    static const QFont medium = DesignTokens::uiFont(11.5, QFont::Medium);
    static const QFont small = DesignTokens::uiFont(10.5);
    switch (style) {
    case Style::detail:
    case Style::status:
        return medium;
    case Style::meta:
    case Style::small:
        break;
    }
    return small;
}

namespace TimelineDetails {

namespace {

using Line = TimelineDetailLine;
using Kind = TimelineEvent::Kind;

ModelIdentity identityOf(const CatalogStore& catalog, const QString& id, bool shortName,
                         IdentityCache* cache) {
    if (cache == nullptr) {
        return CatalogIdentity::identity(catalog, id, shortName);
    }
    // The short and full forms of one id are different identities, so the prefix keeps them apart:
    // id "abc" is stored under "s:abc" or "f:abc".
    const QString key = (shortName ? QStringLiteral("s:") : QStringLiteral("f:")) + id;
    auto found = cache->constFind(key);
    if (found == cache->constEnd()) {
        found = cache->insert(key, CatalogIdentity::identity(catalog, id, shortName));
    }
    return found.value();
}

Line timelineDetailsTextLine(const QString& text, Line::Style style, ColorRole color) {
    Line line;
    line.style = style;
    line.text = text;
    line.color = color;
    return line;
}

Line detailLine(const QString& text) {
    return timelineDetailsTextLine(text, Line::Style::detail, ColorRole::text2);
}

Line metaLine(const QString& text, ColorRole color = ColorRole::muted) {
    return timelineDetailsTextLine(text, Line::Style::meta, color);
}

// A missing preview becomes an empty string, so callers test one condition for both a missing and
// an empty one.
QString previewOf(const TimelineEvent& event) {
    return event.preview ? oneLinePreview(*event.preview) : QString();
}

// Drops missing parts but keeps empty ones, which would leave a stray separator: a missing type
// with "v3" gives "v3", while an empty type gives " · v3". Callers turn an empty part into a
// missing one where that matters.
QString joinedPresent(const QList<std::optional<QString>>& parts) {
    QStringList present;
    for (const std::optional<QString>& part : parts) {
        if (part) {
            present.append(*part);
        }
    }
    return present.join(QStringLiteral(" · "));
}

void promptLines(const TimelineEvent& event, QList<Line>& lines) {
    if (const QString preview = previewOf(event); !preview.isEmpty()) {
        lines.append(detailLine(preview));
    }
    // A count of zero is treated like a missing count and adds no line; one takes the singular.
    if (event.attachments && *event.attachments > 0) {
        lines.append(timelineDetailsTextLine(*event.attachments == 1 ? QStringLiteral("1 pièce jointe")
                                                                     : QString::number(*event.attachments) +
                                                                           QStringLiteral(" pièces jointes"),
                                             Line::Style::small, ColorRole::muted));
    }
}

void responseLines(const TimelineEvent& event, const CatalogStore& catalog, IdentityCache* cache,
                   QList<Line>& lines) {
    if (event.model) {
        Line chip;
        chip.kind = Line::Kind::model;
        // The chip asks for the full name form, whereas a model change asks for the short one for
        // both of its ends.
        chip.to = identityOf(catalog, *event.model, false, cache);
        lines.append(chip);
    }
    if (const QString preview = previewOf(event); !preview.isEmpty()) {
        lines.append(detailLine(preview));
    }
    if (const QString metrics = TimelineTexts::metricsLine(event); !metrics.isEmpty()) {
        lines.append(metaLine(metrics));
    }
    // A complete or missing status adds no line. Of the others, "error" is drawn as danger and the
    // rest as warnings; the comparison uses the raw status, not its label.
    if (event.status && *event.status != QStringLiteral("complete")) {
        lines.append(timelineDetailsTextLine(TimelineTexts::statusLabel(*event.status), Line::Style::status,
                                             *event.status == QStringLiteral("error") ? ColorRole::danger
                                                                                      : ColorRole::warn));
    }
}

void modelChangeLines(const TimelineEvent& event, const CatalogStore& catalog, IdentityCache* cache,
                      QList<Line>& lines) {
    Line change;
    change.kind = Line::Kind::modelChange;
    if (event.from) {
        change.from = identityOf(catalog, *event.from, true, cache);
    }
    if (event.to) {
        change.to = identityOf(catalog, *event.to, true, cache);
    }
    // Added even when one or both ends are missing; the row then finds `from` or `to` unset and
    // has to cope with that.
    lines.append(change);
}

void fileLines(const TimelineEvent& event, QList<Line>& lines) {
    // The first field present names the file: the filename, then the title, then the preview. The
    // later ones aren't shown as well.
    if (event.filename) {
        lines.append(detailLine(*event.filename));
    } else if (event.title) {
        lines.append(detailLine(*event.title));
    } else if (const QString preview = previewOf(event); !preview.isEmpty()) {
        lines.append(detailLine(preview));
    }
    const QString size = event.sizeBytes ? Format::bytes(event.sizeBytes) : QString();
    // An empty formatted size is passed as missing, so a file with only a type shows no trailing
    // separator.
    const QString meta = joinedPresent({event.mime, size.isEmpty() ? std::nullopt : std::optional(size)});
    if (!meta.isEmpty()) {
        lines.append(metaLine(meta));
    }
}

void otherLines(const TimelineEvent& event, QList<Line>& lines) {
    // Here the preview comes first, unlike for files, and the tool's name is the last resort. An
    // event with none of the four fields gets no detail line.
    if (const QString preview = previewOf(event); !preview.isEmpty()) {
        lines.append(detailLine(preview));
    } else if (event.title) {
        lines.append(detailLine(*event.title));
    } else if (event.filename) {
        lines.append(detailLine(*event.filename));
    } else if (event.tool) {
        lines.append(detailLine(*event.tool));
    }
}

} // namespace

QList<TimelineDetailLine> lines(const TimelineEvent& event, const CatalogStore& catalog, bool canOpenBranch,
                                IdentityCache* cache) {
    QList<Line> lines;
    switch (event.kind()) {
    case Kind::prompt:
        promptLines(event, lines);
        break;
    case Kind::response:
        responseLines(event, catalog, cache, lines);
        break;
    case Kind::modelSwitch:
        modelChangeLines(event, catalog, cache, lines);
        break;
    case Kind::tool: {
        // The translated label is only for display. The colour below depends on the raw status,
        // and a missing status compares unequal to "error", so it stays muted.
        const std::optional<QString> status =
            event.status ? std::optional(TimelineTexts::statusLabel(*event.status)) : std::nullopt;
        const std::optional<QString> duration =
            event.durationMs ? std::optional(Format::duration(event.durationMs)) : std::nullopt;
        // Present even when empty.
        lines.append(metaLine(joinedPresent({status, duration}), event.status == QStringLiteral("error")
                                                                     ? ColorRole::danger
                                                                     : ColorRole::muted));
        break;
    }
    case Kind::file:
    case Kind::image:
        fileLines(event, lines);
        break;
    case Kind::artifact: {
        if (event.title) {
            lines.append(detailLine(*event.title));
        }
        // Version 3 reads "v3", after the artefact's type and a separator when there is a type.
        const std::optional<QString> version =
            event.version ? std::optional(QStringLiteral("v") + QString::number(*event.version))
                          : std::nullopt;
        lines.append(metaLine(joinedPresent({event.artifactType, version}))); // present even when empty
        break;
    }
    case Kind::branch:
        if (event.title) {
            lines.append(detailLine(*event.title));
        }
        // The caller decides this, and must give the row a state with the same answer, since the
        // row is handed these lines as they are.
        if (canOpenBranch) {
            Line button;
            button.kind = Line::Kind::branchButton;
            button.text = openBranchTitle;
            lines.append(button);
        }
        break;
    case Kind::unknown:
        otherLines(event, lines);
        break;
    }
    return lines;
}

} // namespace TimelineDetails

} // namespace parlane

/*
 * Turns a timeline event or the replay cursor into the French strings the timeline shows, and
 * works out from a list of events where a new local day starts. The functions keep no state
 * between calls apart from one constant table of statuses. They build on each other: the tooltip
 * and the spoken label use the kind's label, and the accessible position falls back to the visible
 * one. Optional fields are tested or given a default before use, so an event with missing data
 * yields a shorter or plainer text.
 */
#include "panels/TimelineTexts.h"

#include "catalog/CatalogIdentity.h"
#include "design/LocaleFormat.h"
#include "models/Format.h"
#include "models/Provider.h"
#include "text/OneLinePreview.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace parlane::TimelineTexts {

namespace {

using TimelineTextsKind = TimelineEvent::Kind;

QString timelineTextsJoined(const QStringList& parts, const QString& separator) {
    return parts.join(separator);
}

} // namespace

QString kindLabel(const TimelineEvent& event) {
    switch (event.kind()) {
    case TimelineTextsKind::prompt:
        return QStringLiteral("Question");
    case TimelineTextsKind::response:
        return QStringLiteral("Réponse");
    case TimelineTextsKind::modelSwitch:
        return QStringLiteral("Changement de modèle");
    case TimelineTextsKind::tool:
        // Only a missing name becomes "Outil"; a name that is present but empty is returned empty.
        return event.tool.value_or(QStringLiteral("Outil"));
    case TimelineTextsKind::file:
        return QStringLiteral("Fichier");
    case TimelineTextsKind::image:
        return QStringLiteral("Image");
    case TimelineTextsKind::artifact:
        return QStringLiteral("Artefact");
    case TimelineTextsKind::branch:
        return QStringLiteral("Branche");
    case TimelineTextsKind::unknown:
        // Leaves the switch instead of returning, so the raw type below also serves a value
        // outside the enumerators. Without a default case, a compiler can still warn about a kind
        // that was added and not handled.
        break;
    }
    return event.type;
}

QString kindSymbol(const TimelineEvent& event) {
    switch (event.kind()) {
    case TimelineTextsKind::prompt:
        return QStringLiteral("person");
    case TimelineTextsKind::response:
        return QStringLiteral("sparkle");
    case TimelineTextsKind::modelSwitch:
        return QStringLiteral("arrow.left.arrow.right");
    case TimelineTextsKind::tool:
        return QStringLiteral("wrench.and.screwdriver");
    case TimelineTextsKind::file:
        return QStringLiteral("doc");
    case TimelineTextsKind::image:
        return QStringLiteral("photo");
    case TimelineTextsKind::artifact:
        return QStringLiteral("curlybraces");
    case TimelineTextsKind::branch:
        return QStringLiteral("arrow.triangle.branch");
    case TimelineTextsKind::unknown:
        break;
    }
    return QStringLiteral("circle.dotted");
}

QString statusLabel(const QString& status) {
    // Built at the first call and shared by later ones. "streaming" and "running" give the same
    // label, so a label cannot be turned back into its status.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("ok"), QStringLiteral("réussi")},
        {QStringLiteral("complete"), QStringLiteral("terminée")},
        {QStringLiteral("error"), QStringLiteral("erreur")},
        {QStringLiteral("cancelled"), QStringLiteral("interrompue")},
        {QStringLiteral("incomplete"), QStringLiteral("incomplète")},
        {QStringLiteral("streaming"), QStringLiteral("en cours")},
        {QStringLiteral("running"), QStringLiteral("en cours")},
        {QStringLiteral("denied"), QStringLiteral("refusé")},
        {QStringLiteral("pending_approval"), QStringLiteral("en attente d'approbation")},
    };
    return labels.value(status, status);
}

QString metricsLine(const TimelineEvent& event) {
    QStringList parts;
    // One side above zero is enough to show both counts; a usage of zero on both sides adds no
    // part.
    if (event.usage && (event.usage->input > 0 || event.usage->output > 0)) {
        parts.append(Format::tokens(event.usage->input) + QStringLiteral(" → ") +
                     Format::tokens(event.usage->output) + QStringLiteral(" jetons"));
    }
    // The prefix wins over any cost: a "local:" model reads 0 $ even when the event carries an
    // amount. For other models a missing, zero or negative cost adds nothing.
    if (event.model && event.model->startsWith(QStringLiteral("local:"))) {
        parts.append(QStringLiteral("local · 0 $"));
    } else if (event.costUsd && *event.costUsd > 0) {
        parts.append(Format::cost(event.costUsd, 4) +
                     (event.hasUsageCost() ? QStringLiteral(" facturé") : QStringLiteral(" estimé")));
    }
    // Tested for presence, not value: unlike tokens and cost, a latency of 0 still adds its part.
    if (event.latencyMs) {
        parts.append(Format::duration(event.latencyMs));
    }
    if (event.ttftMs) {
        parts.append(QStringLiteral("1er jeton ") + Format::duration(event.ttftMs));
    }
    if (const std::optional<QString> servedBy = event.servedBy()) {
        parts.append(Provider::servedByLabel(*servedBy));
    }
    if (event.citations && *event.citations > 0) {
        parts.append(*event.citations == 1 ? QStringLiteral("1 source")
                                           : QString::number(*event.citations) + QStringLiteral(" sources"));
    }
    // With no parts the result is an empty string, without a stray separator.
    return timelineTextsJoined(parts, QStringLiteral(" · "));
}

std::optional<QString> variantBadge(const TimelineEvent& event) {
    // Either number missing also means no badge; the count is read only once it is known to be
    // there.
    if (!event.variant || !event.variants || *event.variants < 2) {
        return std::nullopt;
    }
    return QString::number(*event.variant) + QStringLiteral("/") + QString::number(*event.variants);
}

QString variantToolTip(const TimelineEvent& event) {
    // A missing number is written as 0. Whenever `variantBadge` gives a badge both are present,
    // and the tip then shows the same two numbers.
    QString tip = QStringLiteral("Variante ") + QString::number(event.variant.value_or(0)) +
                  QStringLiteral(" sur ") + QString::number(event.variants.value_or(0));
    if (!event.active) {
        tip += QStringLiteral(" (non affichée)");
    }
    return tip;
}

QString timeText(const TimelineEvent& event) {
    return event.at ? formatPanelTime(*event.at) : QStringLiteral("—");
}

QString rowToolTip(const TimelineEvent& event, bool reachable) {
    // Tested first: an inactive event that is reachable still offers to show itself.
    if (reachable) {
        return QStringLiteral("Afficher dans la conversation");
    }
    if (!event.active) {
        return QStringLiteral("Variante non affichée dans le fil");
    }
    return kindLabel(event);
}

QString spokenLabel(const TimelineEvent& event, const CatalogStore& catalog) {
    QStringList parts{kindLabel(event), timeText(event)};
    if (event.model) {
        parts.append(CatalogIdentity::identity(catalog, event.model, false).accessibilityLabel());
    }
    // Cut to one line before the test for emptiness, so a preview that comes out blank gives way
    // to the title.
    const QString preview = event.preview ? oneLinePreview(*event.preview) : QString();
    if (!preview.isEmpty()) {
        parts.append(preview);
    } else if (event.title) {
        parts.append(*event.title);
    }
    if (!event.active) {
        parts.append(QStringLiteral("variante non affichée"));
    }
    return timelineTextsJoined(parts, QStringLiteral(", "));
}

QString positionText(const ReplayCursor& cursor) {
    if (!cursor.index) {
        return QString::number(cursor.count()) + QStringLiteral(" événements");
    }
    // The index counts from 0 and the text from 1: index 2 of 12 events reads "3 / 12".
    return QString::number(*cursor.index + 1) + QStringLiteral(" / ") + QString::number(cursor.count());
}

QString positionAccessibleLabel(const ReplayCursor& cursor) {
    if (!cursor.index) {
        return positionText(cursor);
    }
    return QStringLiteral("Événement ") + QString::number(*cursor.index + 1) + QStringLiteral(" sur ") +
           QString::number(cursor.count());
}

QString speedAccessibleLabel(ReplayCursor::Speed speed) {
    return QStringLiteral("Vitesse du replay : ") + ReplayCursor::label(speed);
}

QString progressValueText(double progress) {
    // Halves round away from zero: 0.125 becomes 12.5, then "13 %". Nothing is clamped here, so
    // 1.2 would read "120 %".
    return QString::number(qint64(std::round(progress * 100))) + QStringLiteral(" %");
}

QList<bool> dayOpenings(const QList<TimelineEvent>& events) {
    QList<bool> opens;
    opens.reserve(events.size());
    std::optional<QDate> day; // the local day of the nearest earlier event with a time
    // Every zone's offset and every change of offset fall on a quarter of an hour: within one UTC
    // quarter the local day cannot change, so one conversion serves the events of a quarter.
    qint64 quarter = std::numeric_limits<qint64>::min();
    // Meaningful only once `quarter` holds a real value. The starting minimum matches no event,
    // since a quarter is a number of seconds divided by 900, so the first timed event is
    // converted.
    QDate quarterDate;
    for (const TimelineEvent& event : events) {
        if (!event.at) {
            // Still one entry per event, so the result can be read with the same index as
            // `events`; `day` is left as it was.
            opens.append(false);
            continue;
        }
        const qint64 seconds = event.at->toSecsSinceEpoch();
        // Integer division drops towards zero, so seconds before 1970 are shifted to round down:
        // -1 gives -900 / 900 = -1, while a plain -1 / 900 would be 0 and join the first quarter
        // after the epoch.
        const qint64 eventQuarter = seconds >= 0 ? seconds / 900 : (seconds - 899) / 900;
        if (eventQuarter != quarter) {
            quarter = eventQuarter;
            quarterDate = event.at->toLocalTime().date();
        }
        // Compared with the nearest earlier day, not with all days seen: events on the 3rd, the
        // 4th and the 3rd again open three headers.
        opens.append(!day || *day != quarterDate);
        day = quarterDate;
    }
    return opens;
}

} // namespace parlane::TimelineTexts

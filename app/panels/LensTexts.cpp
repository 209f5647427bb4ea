/*
 * Turns the values of lenses, kinds and models into the French texts of the tab, and decides which
 * source addresses may be opened. The joined lines collect only the parts that have a value, so a
 * missing one leaves no stray separator.
 */
#include "panels/LensTexts.h"

#include "design/LocaleFormat.h"
#include "models/Format.h"

#include <QStringList>

namespace parlane::LensTexts {

namespace {

// UsageLine in LensResultCard.cpp splits the usage text on this same string to find where to wrap,
// so the two must stay identical.
const QString lensTextsSeparator = QStringLiteral(" · ");

} // namespace

QString usageLine(const StoredLens& lens, const QTimeZone& zone) {
    QStringList parts;
    // Tested before the cost, so a local model reads as free even when a cost is stored.
    if (lens.modelId && lens.modelId->startsWith(QStringLiteral("local:"))) {
        parts << QStringLiteral("local · 0 $");
    } else if (lens.costUsd) {
        parts << Format::cost(lens.costUsd, 5) + u' ' +
                     (lens.isCostExact() ? QStringLiteral("facturé") : QStringLiteral("estimé"));
    }
    if (lens.latencyMs) {
        parts << Format::duration(lens.latencyMs);
    }
    // One count above zero is enough to show both, while 0 and 0 add no part.
    if (lens.usage && (lens.usage->input > 0 || lens.usage->output > 0)) {
        parts << Format::tokens(lens.usage->input) + QStringLiteral(" → ") +
                     Format::tokens(lens.usage->output) + QStringLiteral(" jetons");
    }
    if (lens.createdAt) {
        parts << formatPanelDateTime(*lens.createdAt, zone);
    }
    return parts.join(lensTextsSeparator);
}

QString savedDetail(const StoredLens& lens, const QString& modelName, const QDateTime& now) {
    QStringList parts{modelName};
    if (lens.createdAt) {
        parts << Format::relative(*lens.createdAt, now);
    }
    if (lens.costUsd) {
        parts << Format::cost(lens.costUsd, 5);
    }
    return parts.join(lensTextsSeparator);
}

QString kindTooltip(const LensKind& kind) {
    return kind.label + (kind.usesWeb ? QStringLiteral(" — lance de vraies recherches web (appel facturé)")
                                      : QStringLiteral(" — appel réel au modèle (facturé)"));
}

QString kindAccessibleLabel(const LensKind& kind) {
    return kind.usesWeb ? kind.label + QStringLiteral(", avec recherche web") : kind.label;
}

QString modelEntry(const AIModel& model) {
    return model.route == u"openrouter" ? model.displayName + QStringLiteral(" · OpenRouter")
                                        : model.displayName;
}

std::optional<QUrl> openableSource(const QString& url) {
    // QUrl lower-cases a scheme: the test is on the text as the server wrote it.
    const QString scheme = url.left(url.indexOf(u':'));
    if (!url.contains(u':') || (scheme != u"https" && scheme != u"http")) {
        return std::nullopt;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    // An address such as "https:page" parses but names no host, so it is refused here.
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        return std::nullopt;
    }
    return parsed;
}

QString deleteMessage(const QString& kindLabel) {
    return QStringLiteral("«\u00A0") + kindLabel +
           QStringLiteral("\u00A0» sera retirée du serveur. Cette action est définitive.");
}

} // namespace parlane::LensTexts

/*
 * Turns a model into label and value rows by appending them in display order. Four rows open the
 * list for any model, then each optional value adds its row when present. The end depends on the
 * catalogue facts: with them appendCatalogRows finishes the list, without them the model's own
 * effort levels do. The small helpers turn raw ids and counts into French text, and nothing is
 * kept between calls except a constant word table.
 */
#include "catalog/ModelDetailFacts.h"

#include "catalog/CatalogLabels.h"
#include "design/LocaleFormat.h"
#include "models/Provider.h"

namespace parlane {

namespace {

const QString kSeparator = QStringLiteral(", ");

QString yesNo(bool value) {
    return value ? QStringLiteral("oui") : QStringLiteral("non");
}

QString efforts(const QStringList& raw) {
    QStringList labels;
    for (const QString& effort : raw) {
        labels.append(effortLabel(effort));
    }
    return labels.join(kSeparator);
}

QString tokenCount(qint64 count) {
    return formatDecimal(double(count), 0) + QStringLiteral(" jetons");
}

// A missing text and an empty one count the same, so neither leaves a row with a blank value.
bool filled(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// Appends to the caller's list, so the order of the tests is the order on screen. The third
// argument of `add` is set for identifiers, which are shown in monospace.
void appendCatalogRows(QList<Fact>& rows, const CatalogInfo& info, const QTimeZone& zone) {
    const auto add = [&rows](const QString& label, const QString& value, bool mono = false) {
        rows.append({label, value, mono, false});
    };
    if (!info.slug.isEmpty()) {
        add(QStringLiteral("Identifiant catalogue"), info.slug, true);
    }
    if (!info.inputModalities.isEmpty()) {
        add(QStringLiteral("Entrées"), modalityList(info.inputModalities));
    }
    if (!info.outputModalities.isEmpty()) {
        add(QStringLiteral("Sorties"), modalityList(info.outputModalities));
    }
    if (info.tokenizer) {
        add(QStringLiteral("Tokeniseur"), *info.tokenizer);
    }
    if (filled(info.huggingFaceId)) {
        add(QStringLiteral("Hugging Face"), *info.huggingFaceId, true);
    }
    if (filled(info.quantization)) {
        add(QStringLiteral("Quantification"), *info.quantization);
    }
    if (filled(info.license)) {
        add(QStringLiteral("Licence"), *info.license);
    }
    if (filled(info.revision)) {
        add(QStringLiteral("Révision"), *info.revision, true);
    }
    if (filled(info.servedBy)) {
        add(QStringLiteral("Servi par"), Provider::servedByLabel(*info.servedBy));
    }
    // Tests that the optional is present, not its value: false still gives a row, "non", and an
    // unknown value gives none.
    if (info.moderated) {
        add(QStringLiteral("Modération du fournisseur"), yesNo(*info.moderated));
    }
    // The stored value is in seconds since the epoch and is read as UTC; `zone` then decides the
    // day. 82800 seconds is 23:00 on the epoch's first day in UTC, but already the next day two
    // hours further east.
    if (info.created) {
        add(QStringLiteral("Publié le"),
            formatDate(QDateTime::fromSecsSinceEpoch(*info.created, Qt::UTC), zone));
    }
    // This date is a text and is shown as stored, without conversion to `zone`.
    if (filled(info.expirationDate)) {
        add(QStringLiteral("Expiration"), *info.expirationDate);
    }
    if (filled(info.aliasOf)) {
        add(QStringLiteral("Alias de"), *info.aliasOf, true);
    }
    // The three settings are independent: a model may show its default effort without a list of
    // efforts. An empty list counts as absent.
    if (info.reasoning) {
        const CatalogInfo::Reasoning& reasoning = *info.reasoning;
        if (reasoning.efforts && !reasoning.efforts->isEmpty()) {
            add(QStringLiteral("Efforts de raisonnement"), efforts(*reasoning.efforts));
        }
        if (reasoning.defaultEffort) {
            add(QStringLiteral("Effort par défaut"), effortLabel(*reasoning.defaultEffort));
        }
        if (reasoning.mandatory) {
            add(QStringLiteral("Raisonnement obligatoire"), yesNo(*reasoning.mandatory));
        }
    }
    if (!info.rankedIn.isEmpty()) {
        add(QStringLiteral("Classements d'usage OpenRouter"), info.rankedIn.join(kSeparator));
    }
}

} // namespace

QString modalityLabel(const QString& modality) {
    // Built once, on the first call. The second argument of `value` below is what an id outside
    // the table falls back to.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("text"), QStringLiteral("texte")},
        {QStringLiteral("image"), QStringLiteral("image")},
        {QStringLiteral("audio"), QStringLiteral("audio")},
        {QStringLiteral("video"), QStringLiteral("vidéo")},
        {QStringLiteral("file"), QStringLiteral("fichier")},
    };
    return labels.value(modality, modality);
}

QString modalityList(const QStringList& modalities) {
    QStringList words;
    for (const QString& modality : modalities) {
        words.append(modalityLabel(modality));
    }
    return words.join(kSeparator);
}

// The first four rows don't test their values, so an empty maker name still gives a row.
QList<Fact> modelFactRows(const AIModel& model, const QTimeZone& zone) {
    QList<Fact> rows = {
        {QStringLiteral("Fabricant"), model.creatorName},
        {QStringLiteral("Route"), Provider::routeLabel(model.route)},
        {QStringLiteral("Exécuté par"), Provider::displayName(model.provider)},
        {QStringLiteral("Type"), kindLabel(model.kind)},
    };
    if (model.contextWindow) {
        rows.append({QStringLiteral("Fenêtre de contexte"), tokenCount(*model.contextWindow)});
    }
    if (model.maxOutputTokens) {
        rows.append({QStringLiteral("Sortie maximale"), tokenCount(*model.maxOutputTokens)});
    }
    if (model.lastVerifiedAt) {
        rows.append({QStringLiteral("Dernière vérification"), formatDateTime(*model.lastVerifiedAt, zone)});
    }
    if (model.lastUsedAt) {
        rows.append({QStringLiteral("Dernière utilisation"), formatDateTime(*model.lastUsedAt, zone)});
    }
    // The two branches exclude each other, and both may write "Efforts de raisonnement": returning
    // here keeps that row from appearing twice. With catalogue facts, the model's own levels are
    // not consulted, even if the catalogue names no effort.
    if (!model.catalog) {
        const std::optional<QStringList> levels = model.effortLevels();
        if (levels && !levels->isEmpty()) {
            rows.append({QStringLiteral("Efforts de raisonnement"), efforts(*levels)});
        }
        return rows;
    }
    appendCatalogRows(rows, *model.catalog, zone);
    return rows;
}

} // namespace parlane

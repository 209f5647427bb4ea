/*
 * Turns attachments and storage figures into the French strings, colours and symbols of the files
 * screen. The functions keep no state: origin even gets its project names through the function
 * passed to it. Labels that depend on a file try their cases in order and end in a fallback, so a
 * row with missing data still shows something. Small helpers settle blanks, extensions and plurals
 * for the functions below them.
 */
#include "library/FilesTexts.h"

#include "api/FileValidator.h"
#include "models/Format.h"

#include <QChar>

#include <cmath>

namespace parlane::FilesTexts {

namespace {

// Separator_Space takes in the no-break spaces of French text, while line feeds and U+2028 belong
// to other categories and are therefore kept.
bool isHorizontalBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// The text after the last dot of the last path component; empty without one (or for a leading dot).
QString pathExtension(const QString& fileName) {
    // Without a slash lastIndexOf gives -1, so the whole name is taken. "v1.2/notes" has its dot
    // in the folder part and yields no extension.
    const QString last = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot > 0 ? last.mid(dot + 1) : QString();
}

// French keeps the singular for 0 as well as for 1, so the "s" starts at 2.
QString plural(qsizetype count) {
    return count >= 2 ? QStringLiteral("s") : QString();
}

} // namespace

QString trimmedQuery(const QString& query) {
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isHorizontalBlank(query[start])) {
        ++start;
    }
    // Bounded by start, so a query made only of blanks ends with both marks equal and gives an
    // empty string.
    while (end > start && isHorizontalBlank(query[end - 1])) {
        --end;
    }
    return query.mid(start, end - start);
}

// Built on the trimmed query, so typing a trailing space leaves the key unchanged: " pdf " with
// project p1 and token 3 gives "pdf|p1|3".
QString reloadKey(const QString& query, const std::optional<QString>& projectFilter, int refreshToken) {
    return trimmedQuery(query) + u'|' + projectFilter.value_or(QString()) + u'|' +
           QString::number(refreshToken);
}

QString kindLabel(const Attachment& file) {
    // The kind is tested before the MIME type, otherwise a generated PNG would read "Image PNG".
    if (file.kind == QStringLiteral("generated-image")) {
        return QStringLiteral("Image générée");
    }
    const QString ext = pathExtension(file.filename).toUpper();
    const auto labelled = [&ext](const QString& word) { return ext.isEmpty() ? word : word + u' ' + ext; };
    if (file.mime.startsWith(QLatin1String("image/"))) {
        return labelled(QStringLiteral("Image"));
    }
    if (file.mime.startsWith(QLatin1String("audio/"))) {
        return labelled(QStringLiteral("Audio"));
    }
    if (file.mime == QLatin1String("application/pdf")) {
        return QStringLiteral("PDF");
    }
    return ext.isEmpty() ? file.mime : ext;
}

IndexBadge indexBadge(const Attachment& file) {
    // A missing status and one not listed below both end as "Non indexé". An indexed file whose
    // passage count is absent or 0 shows "Indexé" alone.
    const QString status = file.indexStatus.value_or(QString());
    if (file.indexStatus && status == QLatin1String("indexed")) {
        QString text = QStringLiteral("Indexé");
        if (file.chunkCount && *file.chunkCount >= 1) {
            text += QStringLiteral(" · ") + QString::number(*file.chunkCount) + QStringLiteral(" passages");
        }
        return {text, ColorRole::ok, QStringLiteral("checkmark.circle")};
    }
    if (file.indexStatus && status == QLatin1String("pending")) {
        return {QStringLiteral("Indexation…"), ColorRole::accent, QStringLiteral("hourglass")};
    }
    if (file.indexStatus && (status == QLatin1String("error") || status == QLatin1String("failed"))) {
        return {QStringLiteral("Échec d'indexation"), ColorRole::danger,
                QStringLiteral("exclamationmark.triangle")};
    }
    return {QStringLiteral("Non indexé"), ColorRole::text2, QStringLiteral("minus.circle")};
}

QString origin(const Attachment& file, const ProjectName& projectName) {
    // An empty title falls through to the project. There, projectName is tested before the call
    // because an empty std::function throws when called.
    if (file.conversationTitle && !file.conversationTitle->isEmpty()) {
        return *file.conversationTitle;
    }
    if (file.projectId) {
        if (const std::optional<QString> name = projectName ? projectName(*file.projectId) : std::nullopt) {
            return QStringLiteral("Projet\u00A0: ") + *name;
        }
        return QStringLiteral("Projet");
    }
    if (file.conversationId) {
        return QStringLiteral("Conversation");
    }
    return QStringLiteral("—");
}

QString countLine(qsizetype rows, qint64 usedBytes) {
    const QString used = usedBytes >= 1 ? Format::bytes(usedBytes) : QStringLiteral("0 o");
    return QString::number(rows) + QStringLiteral(" fichier") + plural(rows) + QStringLiteral(" affiché") +
           plural(rows) + QStringLiteral(" · ") + used + QStringLiteral(" utilisés");
}

std::optional<QString> quotaText(qint64 quotaMb) {
    if (quotaMb < 1) {
        return std::nullopt;
    }
    // From 1024 Mo on the figure is in whole Go: 2560 Mo is 2.5 and shows "2 Go", 3584 Mo is 3.5
    // and shows "4 Go".
    if (quotaMb < 1024) {
        return QStringLiteral("quota ") + QString::number(quotaMb) + QStringLiteral(" Mo");
    }
    // "%.0f": the nearest whole number, halves to even as printf rounds.
    return QStringLiteral("quota ") + QString::number(std::nearbyint(double(quotaMb) / 1024.0), 'f', 0) +
           QStringLiteral(" Go");
}

int Gauge::perMille() const {
    // The test avoids dividing by the zero quota of a default Gauge.
    return quotaBytes > 0 ? int(std::min<qint64>(1000, value * 1000 / quotaBytes)) : 0;
}

std::optional<Gauge> gauge(qint64 usedBytes, qint64 quotaMb) {
    if (quotaMb < 1) {
        return std::nullopt;
    }
    Gauge gauge;
    gauge.quotaBytes = quotaMb * 1'048'576;
    gauge.value = std::min(usedBytes, gauge.quotaBytes);
    // The tint and the spoken value use the uncapped usedBytes, unlike the bar: 600 Mo used of 500
    // fills the bar, yet is spoken as 120 %. The comparison is strict, so exactly 90 % is not yet
    // danger.
    gauge.danger = double(usedBytes) > 0.9 * double(gauge.quotaBytes);
    const double shown = double(usedBytes) / double(gauge.quotaBytes) * 100.0;
    gauge.spokenValue = QString::number(qint64(std::trunc(shown))) + QStringLiteral(" %");
    return gauge;
}

QString deleteMessage(const Attachment& file) {
    QString message =
        QStringLiteral("«\u00A0") + file.filename +
        QStringLiteral("\u00A0» sera supprimé du serveur avec son texte extrait et son index de "
                       "recherche.");
    if (file.conversationTitle) {
        message += QStringLiteral(" Il restera mentionné dans «\u00A0") + *file.conversationTitle +
                   QStringLiteral("\u00A0» mais ne pourra plus être ouvert.");
    }
    return message;
}

QString saveName(const Attachment& file) {
    return FileValidator::sanitizedFileName(file.filename);
}

int percent(double progress) {
    // Truncated, not rounded, so that 0.999 shows 99 and 100 appears only once everything is sent.
    return int(std::trunc(std::clamp(progress, 0.0, 1.0) * 100.0));
}

QString uploadAccessibleName(const QString& name, double progress) {
    return QStringLiteral("Envoi de ") + name + QStringLiteral(", ") + QString::number(percent(progress)) +
           QStringLiteral(" %");
}

QString dropQuestion(qsizetype files) {
    return QString::number(files) + QStringLiteral(" fichier") + plural(files) +
           QStringLiteral(" à téléverser dans la base de connaissances du projet choisi.");
}

QString addedToast(int added) {
    return added == 1 ? QStringLiteral("Fichier ajouté au projet")
                      : QString::number(added) + QStringLiteral(" fichiers ajoutés au projet");
}

} // namespace parlane::FilesTexts

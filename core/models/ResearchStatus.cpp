/*
 * Maps a research status to its French label by scanning a small fixed table for an exact match.
 */
#include "models/ResearchStatus.h"

namespace parlane {

QString researchStatusLabel(const QString& status) {
    struct Entry {
        QStringView status;
        QStringView label;
    };
    static constexpr Entry entries[] = {
        {u"planning", u"planification"}, {u"searching", u"recherche"},    {u"reading", u"lecture"},
        {u"synthesizing", u"synthèse"},  {u"complete", u"terminé"},       {u"error", u"erreur"},
        {u"cancelled", u"annulé"},       {u"interrupted", u"interrompu"},
    };
    for (const Entry& entry : entries) {
        if (entry.status == status) {
            return entry.label.toString();
        }
    }
    // No row matched, so the input is its own label: "Reading" with a capital comes back as
    // "Reading".
    return status;
}

} // namespace parlane

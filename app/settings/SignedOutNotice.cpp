/*
 * Fills the shared empty-state view with a lock symbol and French text asking the user to sign in.
 */
#include "settings/SignedOutNotice.h"

namespace parlane {

SignedOutNotice::SignedOutNotice(QWidget* parent)
    : EmptyStateView(QStringLiteral("lock"), QStringLiteral("Connexion requise"),
                     QStringLiteral("Connecte-toi avec ta clé d'accès pour voir ces réglages."), parent) {
    setObjectName(QStringLiteral("settings-signed-out"));
}

} // namespace parlane

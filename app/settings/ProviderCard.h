#pragma once
// ProviderCard: one provider of the providers tab, as a card: its mark, name, kind and route tags,
// key state and health, "Tester" and the "Clé" menu, the key facts, and the last test's outcome with
// the usage facts it brought, on a card inset 14 px. Built whole from one state; the pane builds a
// new card when it changes.
#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/Fact.h"
#include "models/ProviderInfo.h"
#include "settings/ProvidersModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace parlane {

class ProviderCard : public CardFrame {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onTest;
        std::function<void()> onSetKey;
        std::function<void()> onRevoke;
    };

    // The health part of the status line: its text and colour.
    struct HealthText {
        QString text;
        ColorRole role = ColorRole::muted;
        bool operator==(const HealthText&) const = default;
    };

    ProviderCard(const ProviderInfo& provider, const std::optional<ProvidersModel::TestOutcome>& test,
                 bool busy, Actions actions, QWidget* parent = nullptr);

    const ProviderInfo& provider() const { return m_provider; }

    // ---- texts, pure ----
    // "outil", "modèles", else the kind as sent.
    static QString kindLabel(const QString& kind);
    // The health state in French, its failures and calls in progress; a state this client does not
    // know reads "État inconnu".
    static HealthText healthText(const ProviderInfo::Health& health);
    // "Clé", "Validée le", "Modèles", "Catalogue synchronisé", "Gestion", each when it applies.
    static QList<Fact> keyFacts(const ProviderInfo& provider);
    // The usage rows a test's `info` gives; none when it is absent or not an object.
    static QList<Fact> usageFacts(const std::optional<JSONValue>& info);
    // The outcome's message, or "Clé acceptée." / "Le test a échoué." when it is empty.
    static QString testMessage(const ProvidersModel::TestOutcome& outcome);
    // "Remplacer la clé…" for a stored key, else "Définir une clé…".
    static QString setKeyTitle(const ProviderInfo& provider);

private:
    QWidget* topRow(bool busy, const Actions& actions);
    QWidget* nameRow();
    QWidget* statusRow();
    QWidget* outcomeRow(const ProvidersModel::TestOutcome& outcome);

    ProviderInfo m_provider;
};

} // namespace parlane

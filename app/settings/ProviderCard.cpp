/*
 * Builds one provider's card in a single pass. The constructor stacks a header row and the key
 * facts, then, when a test result is given, its outcome row and the usage figures. The static
 * functions turn provider fields and the test's JSON into French texts without touching a widget,
 * and the row builders lay those texts out. User input leaves through the callbacks in Actions.
 * The card changes no provider data itself, and whether it is busy is read once, during
 * construction.
 */
#include "settings/ProviderCard.h"

#include "design/ActivityIndicator.h"
#include "design/FactGrid.h"
#include "design/IconTable.h"
#include "design/LocaleFormat.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "design/RouteBadge.h"
#include "design/Tag.h"
#include "models/Format.h"
#include "models/Provider.h"
#include "models/ServerDate.h"
#include "settings/PaneText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

// Looks the colour up at the moment of the call. StatusDot asks again at each paint, while the
// pixmap in outcomeRow keeps the colour it was made with.
QColor providerCardTone(ColorRole role) {
    return DesignTokens::shared().color(role);
}

// The key state's dot: decorative, the text beside it says the same.
class StatusDot final : public QWidget {
public:
    // Keeps the role instead of a colour, so that paintEvent resolves it anew each time.
    StatusDot(ColorRole role, QWidget* parent)
        : QWidget(parent)
        , m_role(role) {
        // The square fixed size makes the ellipse over the whole rectangle a circle and stops the
        // layout from stretching it.
        setFixedSize(6, 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this, QPainter would also outline the dot with its default pen.
        painter.setPen(Qt::NoPen);
        painter.setBrush(providerCardTone(m_role));
        painter.drawEllipse(rect());
    }

private:
    ColorRole m_role;
};

// An amount of `info`'s member, when it reads as a number (a JSON number or a numeric text).
std::optional<double> amount(const JSONValue& info, const QString& key) {
    const std::optional<JSONValue> member = info[key];
    // A missing member and one that does not read as a number both give nothing, so the caller
    // needs a single test to leave the row out.
    return member ? member->doubleValue() : std::nullopt;
}

// Accepts text members only: a missing member, a JSON number or a text that ServerDate cannot
// parse gives nothing. The member stays in a named local because stringRef hands out a pointer
// that is still read on the last line.
std::optional<QDateTime> date(const JSONValue& info, const QString& key) {
    const std::optional<JSONValue> member = info[key];
    const QString* text = member ? member->stringRef() : nullptr;
    return text ? ServerDate::parse(*text) : std::nullopt;
}

} // namespace

// The provider is copied into m_provider before the body runs, because topRow, nameRow and
// statusRow read it from there. The test and the busy flag are not kept; they only decide which
// widgets get built.
ProviderCard::ProviderCard(const ProviderInfo& provider,
                           const std::optional<ProvidersModel::TestOutcome>& test, bool busy, Actions actions,
                           QWidget* parent)
    : CardFrame(new QWidget, 14, parent)
    , m_provider(provider) {
    setObjectName(QStringLiteral("provider-card-") + provider.id);
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(topRow(busy, actions));
    column->addWidget(new FactGrid(keyFacts(provider), 1, content()));
    if (test) {
        column->addWidget(outcomeRow(*test));
        const QList<Fact> usage = usageFacts(test->info);
        // A test whose info holds no usable figure shows its outcome row alone. An empty grid
        // would still cost the column's 10 px spacing.
        if (!usage.isEmpty()) {
            auto* grid = new FactGrid(usage, 1, content());
            grid->setObjectName(QStringLiteral("provider-usage"));
            column->addWidget(grid);
        }
    }
}

// Places, from left to right, the mark, the name over the status, the spinner while busy, the test
// button and, for a manageable provider, the key menu. The mark, spinner and buttons are aligned
// to the top so that they stay level with the name when the status wraps onto more lines.
QWidget* ProviderCard::topRow(bool busy, const Actions& actions) {
    auto* row = new QWidget(content());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(
        new ModelMark(m_provider.logo.value_or(m_provider.id), m_provider.name, 24, false, false, row), 0,
        Qt::AlignTop);
    // The name and status take the width the buttons leave, so the status wraps only when that is
    // too little.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(nameRow());
    texts->addWidget(statusRow());
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    // While busy, the spinner appears and both buttons below are disabled, so this card cannot
    // start a second operation during the first.
    if (busy) {
        auto* spinner = new ActivityIndicator(14, row);
        spinner->setObjectName(QStringLiteral("provider-busy"));
        layout->addWidget(spinner, 0, Qt::AlignTop);
    }
    auto* testButton = new QPushButton(QStringLiteral("Tester"), row);
    testButton->setObjectName(QStringLiteral("provider-test"));
    // Testing needs a configured key. The key menu depends on the busy flag alone, so a provider
    // without a key can still be given one.
    testButton->setEnabled(!busy && m_provider.configured);
    PlainText::setToolTip(testButton, QStringLiteral("Vérifie la clé auprès de ") + m_provider.name);
    testButton->setAccessibleName(QStringLiteral("Tester la clé ") + m_provider.name);
    // Copies the one callback it needs: `actions` refers to the constructor's parameter, which is
    // gone by the time of a click. Calling an empty std::function throws, hence the test before
    // the call. The two menu entries follow the same pattern.
    connect(testButton, &QPushButton::clicked, this, [onTest = actions.onTest] {
        if (onTest) {
            onTest();
        }
    });
    layout->addWidget(testButton, 0, Qt::AlignTop);
    if (m_provider.manageable) {
        auto* keyButton = new QToolButton(row);
        keyButton->setObjectName(QStringLiteral("provider-key-menu"));
        keyButton->setText(QStringLiteral("Clé"));
        // The button has no action of its own, so a plain click opens the menu.
        keyButton->setPopupMode(QToolButton::InstantPopup);
        keyButton->setEnabled(!busy);
        keyButton->setAccessibleName(QStringLiteral("Gérer la clé ") + m_provider.name);
        auto* menu = new QMenu(keyButton);
        connect(menu->addAction(setKeyTitle(m_provider)), &QAction::triggered, this,
                [onSetKey = actions.onSetKey] {
                    if (onSetKey) {
                        onSetKey();
                    }
                });
        // Revoking is offered for a stored key alone. With another key source the menu has a
        // single entry, the one that sets a key.
        if (m_provider.keySource == QStringLiteral("stored")) {
            connect(menu->addAction(QStringLiteral("Révoquer la clé…")), &QAction::triggered, this,
                    [onRevoke = actions.onRevoke] {
                        if (onRevoke) {
                            onRevoke();
                        }
                    });
        }
        // setMenu does not take ownership; the menu is deleted with the button because it was
        // created as its child.
        keyButton->setMenu(menu);
        layout->addWidget(keyButton, 0, Qt::AlignTop);
    }
    return row;
}

// Lays out the name, the kind tag and, when the provider has a route, a route mark. The closing
// stretch keeps them together on the left.
QWidget* ProviderCard::nameRow() {
    auto* row = new QWidget(content());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    auto* name = paneText(m_provider.name, 16, QFont::DemiBold, ColorRole::text, row);
    name->setObjectName(QStringLiteral("provider-name"));
    layout->addWidget(name, 0, Qt::AlignVCenter);
    layout->addWidget(new Tag(kindLabel(m_provider.kind), ColorRole::text2, row), 0, Qt::AlignVCenter);
    if (m_provider.route) {
        const QString route = *m_provider.route;
        // These two routes have a badge of their own. Another route becomes a plain tag with its
        // label in lower case, so an unfamiliar value still shows something.
        if (route == QStringLiteral("openrouter") || route == QStringLiteral("local")) {
            layout->addWidget(new RouteBadge(route, row), 0, Qt::AlignVCenter);
        } else {
            auto* tag = new Tag(Provider::routeLabel(route).toLower(), ColorRole::text2, row);
            tag->setObjectName(QStringLiteral("provider-route"));
            layout->addWidget(tag, 0, Qt::AlignVCenter);
        }
    }
    layout->addStretch(1);
    return row;
}

// Builds the line under the name from separate labels, because each part has its own colour. A
// configured provider in state "ok" with 2 active calls reads: green-role dot, "Configuré", "·",
// "Service en état · 2 en cours".
QWidget* ProviderCard::statusRow() {
    auto* row = new QWidget(content());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const bool configured = m_provider.configured;
    layout->addWidget(new StatusDot(configured ? ColorRole::ok : ColorRole::muted, row), 0, Qt::AlignVCenter);
    layout->addWidget(paneText(configured ? QStringLiteral("Configuré") : QStringLiteral("Non configuré"),
                               11.5, QFont::Medium, configured ? ColorRole::text2 : ColorRole::muted, row));
    // The route is optional; comparing an absent one with a string gives false, so no separate
    // check is needed.
    if (m_provider.route == QStringLiteral("local")) {
        layout->addWidget(paneText(QStringLiteral("· Inférence locale Orchane"), 11.5, QFont::Medium,
                                   ColorRole::muted, row));
    }
    if (m_provider.health) {
        const HealthText health = healthText(*m_provider.health);
        // This separator is a label of its own to stay muted. Those inside the health text take
        // the health colour.
        layout->addWidget(paneText(QStringLiteral("·"), 11.5, QFont::Medium, ColorRole::muted, row));
        auto* state = paneText(health.text, 11.5, QFont::Medium, health.role, row);
        state->setObjectName(QStringLiteral("provider-health"));
        // A long state (failures, the retry delay) wraps instead of widening the card past the window.
        state->setWordWrap(true);
        // The stretch factor gives the wrapping label the rest of the row. Without a health label,
        // the empty stretch in the other branch keeps the texts on the left.
        layout->addWidget(state, 1);
    } else {
        layout->addStretch(1);
    }
    return row;
}

// Shows the last test as a symbol and a message. The symbol alone carries the success or danger
// colour; the message is in the same secondary colour either way.
QWidget* ProviderCard::outcomeRow(const ProvidersModel::TestOutcome& outcome) {
    auto* row = new QWidget(content());
    row->setObjectName(QStringLiteral("provider-outcome"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* symbol = new QLabel(row);
    const QString symbolName =
        outcome.ok ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.octagon.fill");
    symbol->setPixmap(IconTable::pixmap(symbolName, 13,
                                        providerCardTone(outcome.ok ? ColorRole::ok : ColorRole::danger),
                                        devicePixelRatioF()));
    // The symbol's name doubles as object name, so the result shown can be told without comparing
    // pixmaps.
    symbol->setObjectName(symbolName);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto* message = paneText(testMessage(outcome), 11.5, QFont::Medium, ColorRole::text2, row);
    message->setObjectName(QStringLiteral("provider-outcome-message"));
    message->setWordWrap(true);
    // Lets the user select the message with the mouse, for instance to copy an error.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message, 1);
    // Taken from the label, so that the row is announced with the text on screen, including
    // testMessage's fallback.
    row->setAccessibleName(message->text());
    return row;
}

QString ProviderCard::kindLabel(const QString& kind) {
    if (kind == QStringLiteral("tool")) {
        return QStringLiteral("outil");
    }
    if (kind == QStringLiteral("models")) {
        return QStringLiteral("modèles");
    }
    // A provider that resells other makers' models (OpenRouter).
    if (kind == QStringLiteral("aggregator")) {
        return QStringLiteral("agrégateur");
    }
    return kind;
}

// The state picks the opening phrase and the colour; the counts are then appended in any state and
// leave the colour alone. For example "open" with retryInSec 30, recentFailures 3 and active 1
// gives "Suspendu après des échecs · nouvel essai dans 30 s · 3 échecs récents · 1 en cours" in
// the danger role.
ProviderCard::HealthText ProviderCard::healthText(const ProviderInfo::Health& health) {
    HealthText shown;
    const QString& state = health.state;
    if (state == QStringLiteral("ok")) {
        shown = {QStringLiteral("Service en état"), ColorRole::ok};
    } else if (state == QStringLiteral("open")) {
        shown = {QStringLiteral("Suspendu après des échecs"), ColorRole::danger};
        // Only the suspended state mentions the delay, and a value below 1 is left out rather than
        // shown as "0 s".
        if (health.retryInSec >= 1) {
            shown.text += QStringLiteral(" · nouvel essai dans ") + QString::number(health.retryInSec) +
                          QStringLiteral(" s");
        }
    } else if (state == QStringLiteral("degraded") || state == QStringLiteral("half-open") ||
               state == QStringLiteral("half_open")) {
        // Both spellings of the half-open state are accepted and read the same as "degraded".
        shown = {QStringLiteral("Dégradé"), ColorRole::warn};
    } else {
        // "unknown" (the server sent no state) and states this client cannot read say the same.
        shown = {QStringLiteral("État inconnu"), ColorRole::muted};
    }
    if (health.recentFailures >= 1) {
        // The one suffix serves noun and adjective alike: 1 gives "1 échec récent", 2 gives "2
        // échecs récents".
        const QString plural = health.recentFailures == 1 ? QString() : QStringLiteral("s");
        shown.text += QStringLiteral(" · ") + QString::number(health.recentFailures) +
                      QStringLiteral(" échec") + plural + QStringLiteral(" récent") + plural;
    }
    if (health.active >= 1) {
        shown.text += QStringLiteral(" · ") + QString::number(health.active) + QStringLiteral(" en cours");
    }
    return shown;
}

// The "Clé" row is unconditional, so the list is never empty and the constructor can build the
// grid without checking. The other rows depend on the data present, in a fixed order.
QList<Fact> ProviderCard::keyFacts(const ProviderInfo& provider) {
    QList<Fact> facts;
    QString key = provider.keySourceLabel();
    if (provider.keyHint) {
        key += QStringLiteral(" · ") + *provider.keyHint;
    }
    facts.append({QStringLiteral("Clé"), key});
    if (provider.validatedAt) {
        facts.append({QStringLiteral("Validée le"), formatDateTime(*provider.validatedAt)});
    }
    if (provider.models) {
        facts.append({QStringLiteral("Modèles"),
                      QString::number(provider.models->total) + QStringLiteral(" au registre · ") +
                          QString::number(provider.models->chat) + QStringLiteral(" de chat")});
    }
    if (provider.catalog) {
        // The row needs both a catalogue and a readable "syncedAt" in it; otherwise it is left out
        // without a placeholder.
        if (const std::optional<QDateTime> synced = date(*provider.catalog, QStringLiteral("syncedAt"))) {
            facts.append({QStringLiteral("Catalogue synchronisé"), formatDateTime(*synced)});
        }
    }
    if (provider.manageable) {
        facts.append({QStringLiteral("Gestion"), QStringLiteral("Clé modifiable depuis les apps")});
    }
    return facts;
}

// Reads loosely typed JSON, so each member is checked on its own: one that is missing or of the
// wrong type drops its row and leaves the others.
QList<Fact> ProviderCard::usageFacts(const std::optional<JSONValue>& info) {
    QList<Fact> facts;
    if (!info || !info->isObject()) {
        return facts;
    }
    // The table's order is the display order, whatever the order in the JSON. To show another
    // amount, add a pair here.
    static const std::pair<const char*, const char*> amounts[] = {
        {"usage", "Consommation totale"},       {"usageDaily", "Aujourd'hui"},
        {"usageMonthly", "Ce mois-ci"},         {"limit", "Plafond de la clé"},
        {"limitRemaining", "Reste du plafond"},
    };
    for (const auto& [key, title] : amounts) {
        // Tests whether a value is present, not its size, so an amount of 0 still gets a row.
        if (const std::optional<double> value = amount(*info, QString::fromLatin1(key))) {
            facts.append({QString::fromUtf8(title), Format::cost(*value, 4)});
        }
    }
    if (const std::optional<JSONValue> freeTier = (*info)[QStringLiteral("isFreeTier")]) {
        // The optional is tested before the flag it holds: false gives a "non" row, while a member
        // that is not a boolean gives none.
        if (const std::optional<bool> flag = freeTier->boolValue()) {
            facts.append(
                {QStringLiteral("Palier gratuit"), *flag ? QStringLiteral("oui") : QStringLiteral("non")});
        }
    }
    if (const std::optional<QDateTime> expires = date(*info, QStringLiteral("expiresAt"))) {
        facts.append({QStringLiteral("Expiration de la clé"), formatDate(*expires)});
    }
    if (const std::optional<QDateTime> checked = date(*info, QStringLiteral("checkedAt"))) {
        facts.append({QStringLiteral("Vérifié le"), formatDateTime(*checked)});
    }
    return facts;
}

QString ProviderCard::testMessage(const ProvidersModel::TestOutcome& outcome) {
    if (!outcome.message.isEmpty()) {
        return outcome.message;
    }
    return outcome.ok ? QStringLiteral("Clé acceptée.") : QStringLiteral("Le test a échoué.");
}

// Relies on the same "stored" value as topRow's revoke entry, so the two must change together:
// "Remplacer" appears with "Révoquer", "Définir" alone.
QString ProviderCard::setKeyTitle(const ProviderInfo& provider) {
    return provider.keySource == QStringLiteral("stored") ? QStringLiteral("Remplacer la clé…")
                                                          : QStringLiteral("Définir une clé…");
}

} // namespace parlane

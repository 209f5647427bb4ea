/*
 * Builds the explanation of one answer top to bottom in the constructor, from the message and the
 * route in its identity. The static rows and costNote hold the decisions about what is said and
 * need no widget, while the constructor only lays out their results. Both apply the same order of
 * precedence to the cost, local route first, then exact, then estimated, so a change to one has to
 * be made in the other.
 */
#include "chat/MessageDetails.h"

#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/LocaleFormat.h"
#include "design/ModelChip.h"
#include "design/TokenLabel.h"
#include "models/Format.h"
#include "models/Provider.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace parlane {

namespace {

bool isLocal(const QString& route) {
    return route == QLatin1String("local");
}

// The part is a share of the count, not an addition to it: 120 with 80 cached reads "120 jetons
// (dont 80 en cache)". A part that is missing or zero leaves just "120 jetons".
QString counted(qint64 count, const std::optional<qint64>& part, const QString& partText) {
    QString text = formatPanelInteger(count) + QStringLiteral(" jetons");
    if (part && *part >= 1) {
        text += QStringLiteral(" (dont ") + formatPanelInteger(*part) + partText + QLatin1Char(')');
    }
    return text;
}

// Sets the text as plain text, so that markup characters in a reason show as typed instead of
// being interpreted.
TokenLabel* wrapped(ColorRole role, const QFont& font, const QString& text, QWidget* parent) {
    auto* label = new TokenLabel(role, font, parent);
    label->setWordWrap(true);
    label->setPlainText(text);
    return label;
}

} // namespace

// The order of the appends is the order on screen, since the constructor uses each index as the
// grid row. Absent values add no row, so the list may be short or even empty.
QList<MessageDetails::Row> MessageDetails::rows(const Message& message, const QString& route) {
    QList<Row> rows;
    if (message.routing && message.routing->servedBy) {
        rows.append({QStringLiteral("Servi par"), Provider::servedByLabel(*message.routing->servedBy)});
    }
    // Usage brings both token rows together or neither.
    if (const std::optional<TokenUsage>& usage = message.usage) {
        rows.append(
            {QStringLiteral("Entrée"), counted(usage->input, usage->cached, QStringLiteral(" en cache"))});
        rows.append({QStringLiteral("Sortie"),
                     counted(usage->output, usage->reasoning, QStringLiteral(" de raisonnement"))});
    }
    // The route is tested before the cost: a local answer shows zero even when the message carries
    // a cost. For other routes a missing cost gives no row rather than a zero.
    if (isLocal(route)) {
        rows.append({QStringLiteral("Coût"), QStringLiteral("0 $ (local)")});
    } else if (message.costUsd) {
        rows.append({message.isExactCost() ? QStringLiteral("Coût facturé") : QStringLiteral("Coût estimé"),
                     Format::cost(message.costUsd, 6)});
    }
    if (message.ttftMs) {
        rows.append({QStringLiteral("Premier jeton"), Format::duration(message.ttftMs)});
    }
    if (message.latencyMs) {
        rows.append({QStringLiteral("Durée"), Format::duration(message.latencyMs)});
    }
    if (message.stopReason) {
        rows.append({QStringLiteral("Fin"), *message.stopReason});
    }
    return rows;
}

// Always returns a sentence, so the note under the grid is there for any message. As in rows, a
// local route wins over an exact cost.
QString MessageDetails::costNote(const Message& message, const QString& route) {
    if (isLocal(route)) {
        return QStringLiteral("Inférence locale Orchane AI\u00a0: aucune facturation à la requête.");
    }
    if (message.isExactCost()) {
        return QStringLiteral("Coût facturé\u00a0: montant rapporté par le fournisseur pour cette requête.");
    }
    return QStringLiteral("Coût estimé\u00a0: jetons × prix du catalogue.");
}

// The grid is created without a parent and joins the widget when the column takes it in below. The
// labels get this widget as parent, which deletes them with it.
MessageDetails::MessageDetails(const Message& message, const ModelIdentity& identity, QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout) {
    setObjectName(QStringLiteral("message-details"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(10);
    ModelChip::Options options;
    options.markSize = 18;
    options.font = DesignTokens::uiFont(13, QFont::Medium);
    column->addWidget(new ModelChip(identity, options, this), 0, Qt::AlignLeft);
    const QFont& label = DesignTokens::font(FontRole::label);
    // An empty reason is skipped like a missing one; an empty label would still take up a line and
    // its spacing.
    if (message.routing && message.routing->reason && !message.routing->reason->isEmpty()) {
        column->addWidget(wrapped(ColorRole::text2, label, *message.routing->reason, this));
    }

    m_grid->setHorizontalSpacing(14);
    m_grid->setVerticalSpacing(5);
    m_grid->setContentsMargins(0, 0, 0, 0);
    const QList<Row> entries = rows(message, identity.route);
    for (int index = 0; index < entries.size(); ++index) {
        auto* name = new TokenLabel(ColorRole::muted, label, this);
        name->setPlainText(entries[index].label);
        auto* value = new TokenLabel(ColorRole::text, DesignTokens::uiFont(11.5), this);
        value->setPlainText(entries[index].value);
        value->setSelectable(true);
        // Long values wrap within their column instead of pushing past the fixed width.
        value->setWordWrap(true);
        value->setObjectName(QStringLiteral("details-value"));
        m_grid->addWidget(name, index, 0, Qt::AlignLeft | Qt::AlignTop);
        m_grid->addWidget(value, index, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    // The value column takes all the spare width, so the names stay as narrow as the longest of
    // them.
    m_grid->setColumnStretch(1, 1);
    column->addLayout(m_grid);

    const QFont note = DesignTokens::uiFont(10.5);
    column->addWidget(wrapped(ColorRole::muted, note, costNote(message, identity.route), this));

    // The separating line is added only when there is at least one ignored parameter to put below
    // it.
    const std::optional<AppliedParameters> applied = message.appliedParameters();
    if (applied && !applied->ignored.isEmpty()) {
        column->addWidget(new Hairline(this));
        for (const AppliedParameters::Ignored& ignored : applied->ignored) {
            // A layout of its own keeps title and reason 1 px apart, while the column's 10 px
            // separate one parameter from the next.
            auto* entry = new QVBoxLayout;
            entry->setSpacing(1);
            auto* title = new TokenLabel(ColorRole::warn, label, this);
            title->setPlainText(ignored.param + QStringLiteral(" non appliqué"));
            entry->addWidget(title);
            entry->addWidget(wrapped(ColorRole::text2, note, ignored.reason, this));
            column->addLayout(entry);
        }
    }
    // With 14 px of padding on both sides, 300 px leave 272 for the content.
    setFixedWidth(width);
}

} // namespace parlane

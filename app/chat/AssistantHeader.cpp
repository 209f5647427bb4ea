/*
 * Builds one row from a model chip and three muted labels, and refills it from a Message. The
 * constructor creates the widgets and ends in setMessage, which also serves later updates: it
 * stores the message, then shows, hides or rewrites each label. The static text functions return
 * no value when a label has nothing to say, so one result decides both its text and its
 * visibility. The stored message lets refreshIdentity look the model up again when only the
 * catalogue has changed.
 */
#include "chat/AssistantHeader.h"

#include "catalog/CatalogIdentity.h"
#include "design/DesignTokens.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "models/Provider.h"
#include "models/RoutingMode.h"

#include <QHBoxLayout>
#include <QLocale>

namespace parlane {

namespace {

const QString kRoutePrefix = QStringLiteral("OpenRouter · ");

ModelChip::Options chipOptions(bool breathing) {
    ModelChip::Options options;
    options.markSize = 16;
    options.font = DesignTokens::uiFont(12.5, QFont::DemiBold);
    options.showRoute = true;
    options.showCatalogNotice = false;
    options.breathing = breathing;
    return options;
}

bool isStreaming(const Message& message) {
    return message.status.kind() == MessageStatus::Kind::Streaming;
}

} // namespace

AssistantHeader::AssistantHeader(const CatalogStore& catalog, const Message& message, QWidget* parent)
    : QWidget(parent)
    , m_catalog(catalog)
    , m_message(message)
    , m_chip(new ModelChip(CatalogIdentity::identity(catalog, message.modelId),
                           chipOptions(isStreaming(message)), this))
    , m_mode(new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label), this))
    , m_servedBy(new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label), this))
    , m_time(new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label), this)) {
    setObjectName(QStringLiteral("answer-header"));
    m_chip->setObjectName(QStringLiteral("answer-model"));
    m_mode->setObjectName(QStringLiteral("answer-routing-mode"));
    m_servedBy->setObjectName(QStringLiteral("answer-served-by"));
    m_time->setObjectName(QStringLiteral("answer-time"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(m_chip, 0, Qt::AlignVCenter);
    row->addWidget(m_mode, 0, Qt::AlignVCenter);
    row->addWidget(m_servedBy, 0, Qt::AlignVCenter);
    row->addWidget(m_time, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The chip already carries this message's identity and m_message already equals it, so this
    // call sees no model change; it is needed to fill the labels and set their visibility.
    setMessage(message);
}

void AssistantHeader::setMessage(const Message& message) {
    // Compared before m_message is replaced: afterwards both ids would be equal and the chip would
    // keep the former model's identity.
    const bool modelChanged = message.modelId != m_message.modelId;
    m_message = message;
    if (modelChanged) {
        refreshIdentity();
    }
    const bool streaming = isStreaming(message);
    m_chip->setBreathing(streaming);

    const std::optional<QString> mode = modeText(message);
    setShown(m_mode, mode.has_value());
    if (mode) {
        m_mode->setPlainText(*mode);
        // modeText gives a value only when message.routing is set, and this dereference relies on
        // that.
        const std::optional<QString>& reason = message.routing->reason;
        PlainText::setToolTip(m_mode, reason ? *reason : QStringLiteral("Modèle choisi par le routeur"));
    }

    const std::optional<QString> servedBy = servedByName(message);
    setShown(m_servedBy, servedBy.has_value());
    if (servedBy) {
        m_servedBy->setPlainText(QStringLiteral("· servi par ") + *servedBy);
        // The label has the shortened name, while the tooltip keeps servedBy as received, route
        // prefix included.
        PlainText::setToolTip(m_servedBy, QStringLiteral("Fournisseur qui a servi la requête : ") +
                                              *message.routing->servedBy);
    }

    setShown(m_time, !streaming);
    if (!streaming) {
        m_time->setPlainText(QStringLiteral("· ") + timeText(message.createdAt));
    }
}

void AssistantHeader::refreshIdentity() {
    m_chip->setIdentity(CatalogIdentity::identity(m_catalog, m_message.modelId));
}

std::optional<QString> AssistantHeader::modeText(const Message& message) {
    if (!message.routing || !message.routing->mode) {
        return std::nullopt;
    }
    const QString& raw = *message.routing->mode;
    if (raw.isEmpty() || raw == u"manual") {
        return std::nullopt;
    }
    if (const std::optional<RoutingMode> known = routingModeFromRawValue(raw)) {
        return label(*known).toLower();
    }
    return raw;
}

std::optional<QString> AssistantHeader::servedByName(const Message& message) {
    if (!message.routing || !message.routing->servedBy || message.routing->servedBy->isEmpty()) {
        return std::nullopt;
    }
    const QString& servedBy = *message.routing->servedBy;
    // Compared as received, before the prefix is cut. A message without a model id skips this
    // test.
    if (message.modelId && servedBy == *message.modelId) {
        return std::nullopt;
    }
    // The prefix is 13 characters long, its last space included, so "OpenRouter · abc" passes on
    // "abc".
    return Provider::servedByLabel(servedBy.startsWith(kRoutePrefix) ? servedBy.mid(kRoutePrefix.size())
                                                                     : servedBy);
}

QString AssistantHeader::timeText(const QDateTime& createdAt) {
    // Converted to local time before the date is dropped: 14:05 UTC reads 16:05 at UTC+2 in a
    // 24-hour locale.
    return QLocale().toString(createdAt.toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace parlane

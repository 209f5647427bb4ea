/*
 * Wraps one warning banner whose visibility follows the presence of a message.
 */
#include "library/ValidationBanner.h"

#include "design/Banner.h"

#include <QVBoxLayout>

namespace parlane {

ValidationBanner::ValidationBanner(QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_banner = new Banner(Banner::Kind::warning, QString(), std::nullopt, {}, {}, this);
    m_banner->setObjectName(QStringLiteral("validation-banner"));
    column->addWidget(m_banner);
    // Matches the initially absent message; setMessage(std::nullopt) would return early and never
    // hide it.
    setVisible(false);
}

void ValidationBanner::setMessage(const std::optional<QString>& message) {
    if (message == m_message) {
        return;
    }
    m_message = message;
    // Without a message the old text stays in the hidden banner.
    if (message) {
        m_banner->setText(*message);
    }
    setVisible(message.has_value());
}

} // namespace parlane

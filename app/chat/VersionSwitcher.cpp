/*
 * Finds the displayed message in the list of its versions and lets the owner ask for the one
 * before or after it. setInput() stores the list, the callback and the position that step() later
 * relies on. A step does not move the position itself: it hands the neighbour to the callback, and
 * the counter changes when setInput() is called again.
 */
#include "chat/VersionSwitcher.h"

#include "chat/MessageActions.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"

#include <QHBoxLayout>

namespace parlane {

VersionSwitcher::VersionSwitcher(QWidget* parent)
    : QWidget(parent)
    , m_previous(new IconButton(
          QStringLiteral("chevron.left"), QStringLiteral("Version précédente"), IconButton::Role::none,
          [this] { step(-1); }, this))
    , m_counter(new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::caption2), this))
    , m_next(new IconButton(
          QStringLiteral("chevron.right"), QStringLiteral("Version suivante"), IconButton::Role::none,
          [this] { step(1); }, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_previous, 0, Qt::AlignVCenter);
    row->addWidget(m_counter, 0, Qt::AlignVCenter);
    row->addWidget(m_next, 0, Qt::AlignVCenter);
    setObjectName(QStringLiteral("version-switcher"));
    hide();
}

void VersionSwitcher::setInput(const Message& message, const QList<Message>& versions, bool disabled,
                               std::function<void(const Message&)> showVersion) {
    m_versions = versions;
    m_showVersion = std::move(showVersion);
    // Cleared first, so a message that is not in the new list cannot keep the position it had in
    // the old one.
    m_position.reset();
    if (versions.size() >= 2) {
        for (qsizetype index = 0; index < versions.size(); ++index) {
            if (versions[index].id == message.id) {
                m_position = index;
                break;
            }
        }
    }
    setShown(this, m_position.has_value());
    if (!m_position) {
        return;
    }
    const qsizetype count = versions.size();
    m_counter->setText(counterText());
    m_counter->setAccessibleName(QStringLiteral("Version %1 sur %2").arg(*m_position + 1).arg(count));
    // With three versions and the second displayed, the position is 1: the counter reads "2/3" and
    // both buttons work. At position 0 the left one is disabled, at position 2 the right one.
    m_previous->setEnabled(!disabled && *m_position > 0);
    m_next->setEnabled(!disabled && *m_position + 1 < count);
}

QString VersionSwitcher::counterText() const {
    return m_position ? QStringLiteral("%1/%2").arg(*m_position + 1).arg(m_versions.size()) : QString();
}

void VersionSwitcher::step(qsizetype offset) {
    if (!m_position) {
        return;
    }
    const qsizetype target = *m_position + offset;
    // Checked here too, so a step past either end does nothing whatever the buttons' state.
    if (target < 0 || target >= m_versions.size()) {
        return;
    }
    callDetached(m_showVersion, m_versions[target]);
}

} // namespace parlane

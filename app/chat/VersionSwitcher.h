#pragma once
// Steps between the versions of a regenerated or edited message: "‹ 2/3 ›". Shows nothing (and is
// hidden) with fewer than two versions or when the displayed message is not among them. The steps
// call `showVersion` with the neighbouring version and are disabled while a turn runs.
#include "models/Message.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace parlane {

class IconButton;
class TokenLabel;

class VersionSwitcher : public QWidget {
    Q_OBJECT

public:
    explicit VersionSwitcher(QWidget* parent = nullptr);

    void setInput(const Message& message, const QList<Message>& versions, bool disabled,
                  std::function<void(const Message&)> showVersion);

    // The displayed version's position among the versions, from 0; none when the switcher is empty.
    std::optional<qsizetype> position() const { return m_position; }
    QString counterText() const;
    IconButton* previousButton() const { return m_previous; }
    IconButton* nextButton() const { return m_next; }

private:
    void step(qsizetype offset);

    QList<Message> m_versions;
    std::optional<qsizetype> m_position;
    std::function<void(const Message&)> m_showVersion;
    IconButton* m_previous;
    TokenLabel* m_counter;
    IconButton* m_next;
};

} // namespace parlane

#pragma once
// The empty, unavailable or error state of a side-panel tab, centred in all the room it is given: a
// 22 px symbol, a title, an optional wrapped message and, when both a title and an action are given,
// a chip button that runs the action. Read as one element.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace parlane {

class ChipButton;
class ElidedLabel;

class PanelPlaceholder : public QWidget {
    Q_OBJECT

public:
    PanelPlaceholder(const QString& systemImage, const QString& title,
                     const std::optional<QString>& message = std::nullopt,
                     const std::optional<QString>& actionTitle = std::nullopt,
                     std::function<void()> action = {}, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    QString title() const { return m_title; }
    std::optional<QString> message() const { return m_message; }
    // The action's button, or null when there is none.
    ChipButton* actionButton() const { return m_button; }

private:
    QString m_systemImage;
    QString m_title;
    std::optional<QString> m_message;
    ChipButton* m_button = nullptr;
};

} // namespace parlane

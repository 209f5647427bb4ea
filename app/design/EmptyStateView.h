#pragma once
// The placeholder of an empty list: a large symbol above a title and an optional message, centred in the
// space it is given.
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace parlane {

class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    static constexpr int symbolSize = 40;

    EmptyStateView(const QString& systemImage, const QString& title,
                   const std::optional<QString>& message = std::nullopt, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // Null without a message.
    QLabel* messageLabel() const { return m_message; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyTokens();

    QString m_systemImage;
    QLabel* m_symbol = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace parlane

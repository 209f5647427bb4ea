#pragma once
// An inline message in the tone of its kind: symbol, selectable text, an optional action button and an
// optional close button "Fermer".
#include "design/DesignTokens.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace parlane {

class IconButton;

class Banner : public QWidget {
    Q_OBJECT

public:
    enum class Kind { info, warning, error };

    // The action button shows only when both `actionTitle` and `action` are given; the close button
    // only when `onDismiss` is given.
    Banner(Kind kind, const QString& text, const std::optional<QString>& actionTitle = std::nullopt,
           std::function<void()> action = {}, std::function<void()> onDismiss = {},
           QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const;
    void setText(const QString& text);

    static QString symbolName(Kind kind);
    static QColor color(Kind kind);

    // The parts, for screens' tests.
    QLabel* textLabel() const { return m_text; }
    QPushButton* actionButton() const { return m_actionButton; }
    IconButton* closeButton() const { return m_closeButton; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTokens();

    Kind m_kind;
    QLabel* m_symbol = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_actionButton = nullptr;
    IconButton* m_closeButton = nullptr;
};

} // namespace parlane

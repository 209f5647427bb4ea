#pragma once
// SecurityKeyDialog: the security-key prompts: "touch your key" while the key waits (with a cancel
// button that stops it), and the key's PIN in a password field, cleared once taken.
#include "auth/PasskeyPrompts.h"

#include <QPointer>

class QDialog;
class QWidget;

namespace parlane {

class SecurityKeyDialog final : public SecurityKeyPrompt {
public:
    explicit SecurityKeyDialog(QWidget* parent = nullptr);
    ~SecurityKeyDialog() override;

    void showTouch(std::function<void()> cancel) override;
    void hideTouch() override;
    void askPin(const QString& notice, Answer answer) override;

    QDialog* touchDialog() const { return m_touch.data(); }
    QDialog* pinDialog() const { return m_pin.data(); }

private:
    QPointer<QWidget> m_parent;
    QPointer<QDialog> m_touch;
    QPointer<QDialog> m_pin;
};

} // namespace parlane

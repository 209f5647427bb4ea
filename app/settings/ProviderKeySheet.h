#pragma once
// ProviderKeySheet: the window-modal sheet that sends a new key for one provider. The key is typed in
// a password field that is wiped (buffer and undo history) the moment it is sent, on "Annuler" and
// whenever the sheet goes away; it is never shown, logged or kept. A refused key leaves the sheet
// open with the field empty and focused under the model's key error.
#include "models/ProviderInfo.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace parlane {

class ActivityIndicator;
class Banner;
class ProvidersModel;

class ProviderKeySheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int width = 460;

    // The model must outlive the sheet.
    ProviderKeySheet(const ProviderInfo& provider, ProvidersModel& model, QWidget* parent = nullptr);
    ~ProviderKeySheet() override;

    const ProviderInfo& provider() const { return m_provider; }
    bool sending() const { return m_sending; }
    // Sends the trimmed key, unless it is empty or a key is on its way already.
    void submit();

    // The placeholder of the key field: "Clé d'API <name>", or the local service's key prefix.
    static QString placeholder(const ProviderInfo& provider);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateState();
    void showKeyError();

    ProviderInfo m_provider;
    ProvidersModel& m_model;
    QLineEdit* m_field = nullptr;
    Banner* m_error = nullptr;
    ActivityIndicator* m_spinner = nullptr;
    QLabel* m_progress = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_sending = false;
};

} // namespace parlane

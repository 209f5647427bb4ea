#pragma once
// The bar an editor sheet ends with, below a divider: a small progress indicator while the sheet is
// busy, flexible space, "Annuler" (never disabled) and the primary button ("Créer" or "Enregistrer"),
// the dialog's default button, enabled only while the copy is valid and nothing runs. In a dialog,
// Escape rejects it (as "Annuler" does) and Return presses the primary button while it is enabled.
#include <QString>
#include <QWidget>

class QDialog;
class QPushButton;

namespace parlane {

class ActivityIndicator;

class EditorSheetBar : public QWidget {
    Q_OBJECT

public:
    explicit EditorSheetBar(const QString& primaryTitle, QWidget* parent = nullptr);

    // Wires "Annuler" to `dialog`'s reject (Escape does the same by itself).
    void attachTo(QDialog* dialog);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // Whether the copy may be sent (valid, and for an existing item changed).
    void setCanSubmit(bool canSubmit);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* primaryButton() const { return m_primary; }
    ActivityIndicator* progress() const { return m_progress; }

signals:
    void cancelRequested();
    void submitRequested();

private:
    void updateState();

    bool m_busy = false;
    bool m_canSubmit = false;
    ActivityIndicator* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_primary = nullptr;
};

} // namespace parlane

#pragma once
// The sheet that regenerates an answer with a model the owner picks: the model picker (titled
// "Régénérer la réponse avec…", the answer's model marked, no routing, no explorer) over a bar with
// "Annuler". Choosing a model closes the sheet first, then reports the choice, so the regeneration
// starts with the sheet gone. Escape, "Annuler" and the window's close button only close it.
// Window-modal; deletes itself once closed. Main thread only.
#include "models/Message.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace parlane {

class CatalogStore;
class ModelPicker;
class ToastCenter;

class RegenerateSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int barPadding = 10;

    RegenerateSheet(Message answer, CatalogStore& catalog, ToastCenter& toasts, QWidget* parent);

    const Message& answer() const { return m_answer; }
    ModelPicker* picker() const { return m_picker; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    // After the sheet has closed.
    void modelChosen(const parlane::Message& answer, const QString& modelId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Message m_answer;
    ModelPicker* m_picker = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace parlane

#pragma once
// The content of the lens tab's "Réponse examinée" section: a button previewing the examined answer
// (its model's chip, then its text flattened to one line, shown on at most two) that scrolls the
// transcript to it when the transcript holds it; and the section's trailing "Dernière réponse", shown
// only while another answer than the latest is examined, disabled while a lens runs, which returns the
// tab to the latest answer.
#include "models/Message.h"

#include <QAbstractButton>

#include <functional>

namespace parlane {

class CatalogStore;
class ElidedLabel;
class ModelChip;
class TextButton;

class ExaminedAnswer : public QAbstractButton {
    Q_OBJECT

public:
    ExaminedAnswer(const Message& answer, const CatalogStore& catalog, QWidget* parent = nullptr);

    const Message& answer() const { return m_answer; }
    ModelChip* chip() const { return m_chip; }
    ElidedLabel* preview() const { return m_preview; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // "Dernière réponse", calling `examineLatest`.
    static TextButton* latestButton(std::function<void()> examineLatest);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Message m_answer;
    ModelChip* m_chip = nullptr;
    ElidedLabel* m_preview;
};

} // namespace parlane

#pragma once
// One code block: a header with the language, the wrap switch and the copy button, then the code
// coloured by token kind. It starts unwrapped and not copied; "Copié" shows for 1.6 s after a copy.
// Main thread only.
#include "models/Clock.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QToolButton;

namespace parlane {

class CodeTextView;

class CodeBlockView : public QWidget {
    Q_OBJECT

public:
    // `fontSize` is S; the code is drawn at 0.9 × S. `clock` times the "Copié" state (the system
    // clock when none is given).
    CodeBlockView(const std::optional<QString>& language, const QString& code, qreal fontSize,
                  QWidget* parent = nullptr, Clock* clock = nullptr);

    const QString& code() const { return m_code; }
    bool isCopied() const { return m_copied; }
    bool wraps() const;

    // Puts exactly the code on the clipboard and shows "Copié" for 1.6 s.
    void copy();
    void toggleWrap();

    QLabel* languageLabel() const { return m_language; }
    QToolButton* wrapButton() const { return m_wrapButton; }
    QToolButton* copyButton() const { return m_copyButton; }
    CodeTextView* body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader(const std::optional<QString>& language);
    void setCopied(bool copied);
    void updateWrapButton();

    QString m_code;
    Clock& m_clock;
    bool m_copied = false;
    QWidget* m_header = nullptr;
    QLabel* m_language = nullptr;
    QToolButton* m_wrapButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    CodeTextView* m_body = nullptr;
    // Every press has its own timer, none cancelled: the first to end clears "Copié".
    std::vector<ScheduledCall> m_copyTimers;
};

} // namespace parlane

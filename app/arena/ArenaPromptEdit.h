#pragma once
// ArenaPromptEdit: the Arena's prompt: a plain multi-line editor with its placeholder, frameless on the
// box behind it, whose height follows its text between two bounds (it scrolls past the upper one).
// Main thread only.
#include <QPlainTextEdit>

namespace parlane {

class ArenaPromptEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ArenaPromptEdit(QWidget* parent = nullptr);

    // The editor's height stays within [minimum, maximum] pixels.
    void setHeightBounds(int minimum, int maximum);
    int minimumBound() const { return m_minimum; }
    int maximumBound() const { return m_maximum; }
    // The height its text asks for, before the bounds.
    int idealHeight() const;
    // Replaces the text only when it differs, keeping the cursor and the undo history otherwise.
    void setTextIfDifferent(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    int m_minimum = 96;
    int m_maximum = 220;
};

} // namespace parlane

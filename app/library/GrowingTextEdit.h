#pragma once
// A plain-text field that grows with its text from `minLines` to `maxLines` lines, then scrolls.
#include <QPlainTextEdit>

namespace parlane {

class GrowingTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    GrowingTextEdit(int minLines, int maxLines, QWidget* parent = nullptr);

    // Replaces the text only when it differs, keeping the cursor and the undo history otherwise.
    void setTextIfDifferent(const QString& text);
    int visibleLines() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    int m_minLines;
    int m_maxLines;
};

} // namespace parlane

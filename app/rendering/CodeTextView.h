#pragma once
// The body of a code block: the code, read-only and selectable, coloured from its token ranges in
// the current appearance. Unwrapped, long lines scroll sideways; wrapped, they break at the width.
// The view is always as tall as its text. Main thread only.
#include "rendering/CodeHighlighting.h"

#include <QTextEdit>

#include <memory>

namespace parlane {

class CodeTextView : public QTextEdit {
    Q_OBJECT

public:
    CodeTextView(std::shared_ptr<const HighlightedCode> code, qreal fontSize, QWidget* parent = nullptr);

    bool wraps() const { return m_wrap; }
    void setWrap(bool wrap);

    const HighlightedCode& highlighted() const { return *m_code; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

    // Nothing is ever loaded on behalf of code.
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    // The text edit's own menu, unless a view covers the code with its menu (ContextMenuHost).
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::shared_ptr<const HighlightedCode> m_code;
    bool m_wrap = false;
};

} // namespace parlane

#pragma once
// Selectable plain text on at most a given number of lines, the last one ending with "…" when text is
// left over (wrapped as `ElidedLabel` wraps). The owner can select and copy what is shown. Its height
// follows its width.
#include "design/DesignTokens.h"

#include <QLabel>

namespace parlane {

class ClampedTextLabel : public QLabel {
    Q_OBJECT

public:
    ClampedTextLabel(const QString& text, int maxLines, const QFont& font, ColorRole color,
                     QWidget* parent = nullptr);

    QString fullText() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit(int width);

    QString m_text;
    int m_maxLines;
    int m_fittedWidth = -1;
};

} // namespace parlane

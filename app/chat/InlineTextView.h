#pragma once
// A read-only, selectable text of one Markdown block, as tall as its text at the width it is given.
// Links open only through `LinkOpener`; every resource the text could ask for is refused, so no
// image is ever fetched, local or remote. Main thread only.
#include <QTextBrowser>

namespace parlane {

class InlineTextView : public QTextBrowser {
    Q_OBJECT

public:
    explicit InlineTextView(QWidget* parent = nullptr);

    // Space kept above the text (headings).
    void setTopPadding(int pixels);
    int topPadding() const { return m_topPadding; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Refuses everything and reports the request.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void resourceRequested(const QUrl& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The text never scrolls: wheel events go on to the transcript around it.
    void wheelEvent(QWheelEvent* event) override;

private:
    int m_topPadding = 0;
};

} // namespace parlane

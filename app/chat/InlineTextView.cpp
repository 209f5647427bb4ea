#include "chat/InlineTextView.h"

#include "chat/LinkOpener.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace parlane {

InlineTextView::InlineTextView(QWidget* parent)
    : QTextBrowser(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    document()->setDocumentMargin(0);
    connect(this, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { LinkOpener::open(url.toString(QUrl::FullyEncoded)); });
}

void InlineTextView::setTopPadding(int pixels) {
    m_topPadding = pixels;
    setViewportMargins(0, pixels, 0, 0);
    updateGeometry();
}

int InlineTextView::heightForWidth(int width) const {
    QTextDocument* text = document();
    const qreal shown = text->textWidth();
    if (shown == width) {
        return m_topPadding + int(std::ceil(text->size().height()));
    }
    text->setTextWidth(width);
    const int height = m_topPadding + int(std::ceil(text->size().height()));
    // A layout may ask about a width the view never takes: a shown text stays wrapped at its own width
    // (a hidden one is resized before it is drawn).
    if (isVisible() && shown > 0 && viewport()->width() == int(shown)) {
        text->setTextWidth(shown);
    }
    return height;
}

QSize InlineTextView::sizeHint() const {
    const int width = int(std::ceil(document()->idealWidth()));
    return {width, heightForWidth(width > 0 ? width : 1)};
}

QSize InlineTextView::minimumSizeHint() const {
    return {0, 0};
}

QVariant InlineTextView::loadResource(int, const QUrl& name) {
    emit resourceRequested(name);
    return {};
}

void InlineTextView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    // The view is always as tall as its text; keep the content from scrolling by a wheel or a drag.
    verticalScrollBar()->setValue(0);
}

void InlineTextView::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

} // namespace parlane

#include "chat/ComposerTextView.h"

#include "chat/LoadDroppedFileURLs.h"
#include "design/DesignTokens.h"
#include "services/AppShortcuts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace parlane {

namespace {

// The key as the routing reads it: the keypad's Enter is Return, and the keypad flag is dropped.
QKeyCombination pressedKey(const QKeyEvent* event) {
    const Qt::Key key = event->key() == Qt::Key_Enter ? Qt::Key_Return : Qt::Key(event->key());
    return QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, key);
}

QKeyCombination shortcut(ShortcutAction action) {
    return AppShortcuts::key(action)[0];
}

bool isReturn(QKeyCombination pressed) {
    return pressed.key() == Qt::Key_Return;
}

std::optional<ComposerCommandKey> commandKeyOf(QKeyCombination pressed) {
    if (pressed == shortcut(ShortcutAction::send)) {
        return ComposerCommandKey::accept;
    }
    if (pressed.keyboardModifiers() != Qt::NoModifier) {
        return std::nullopt;
    }
    switch (pressed.key()) {
    case Qt::Key_Up:
        return ComposerCommandKey::up;
    case Qt::Key_Down:
        return ComposerCommandKey::down;
    case Qt::Key_Tab:
        return ComposerCommandKey::accept;
    case Qt::Key_Escape:
        return ComposerCommandKey::cancel;
    default:
        return std::nullopt;
    }
}

// Local files only when every URL is one.
QList<QUrl> localFiles(const QMimeData& source) {
    const QList<QUrl> urls = source.urls();
    const bool allLocal =
        std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    return allLocal ? urls : QList<QUrl>();
}

// A plain text given as such; Qt also reads URLs alone as a text (one per line, a line feed after
// the last), which is not one.
bool hasOwnText(const QMimeData& source) {
    return source.hasFormat(QStringLiteral("text/plain")) ||
           source.hasFormat(QStringLiteral("text/plain;charset=utf-8"));
}

QString urlsAsText(const QList<QUrl>& urls) {
    QStringList written;
    for (const QUrl& url : urls) {
        written.append(url.toString());
    }
    return written.join(u'\n');
}

QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return {};
    }
    return png;
}

// The pasted image as PNG bytes: PNG data as it is, any other image the clipboard or the image
// readers can decode converted to PNG.
QByteArray pastedPNG(const QMimeData& source) {
    const QByteArray png = source.data(QStringLiteral("image/png"));
    if (!png.isEmpty()) {
        return png;
    }
    if (source.hasImage()) {
        if (const QByteArray converted = pngOf(qvariant_cast<QImage>(source.imageData()));
            !converted.isEmpty()) {
            return converted;
        }
    }
    for (const QString& format : source.formats()) {
        if (format.startsWith(QStringLiteral("image/"))) {
            if (const QByteArray converted = pngOf(QImage::fromData(source.data(format)));
                !converted.isEmpty()) {
                return converted;
            }
        }
    }
    return {};
}

bool hasImageData(const QMimeData& source) {
    if (source.hasImage()) {
        return true;
    }
    const QStringList formats = source.formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& format) { return format.startsWith(QStringLiteral("image/")); });
}

// A drop from outside is taken when it brings URLs or a text.
bool acceptsDrop(const QMimeData* data) {
    return data && (data->hasUrls() || data->hasText());
}

} // namespace

QString ComposerTextView::pastedImageName() {
    return QStringLiteral("image-collee.png");
}

ComposerTextView::ComposerTextView(QWidget* parent)
    : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("composer-text"));
    setAccessibleName(QStringLiteral("Message"));
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(true);
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // The text sits 2 px below the top and ends 2 px above the bottom. The viewport goes 1 px lower:
    // QPlainTextEdit counts a line as shown only when it ends a pixel above the viewport's bottom, and
    // would otherwise scroll a text that just fits by one line.
    setViewportMargins(0, verticalInset, 0, verticalInset - 1);
    setFont(DesignTokens::uiFont(fontSize));

    connect(this, &QPlainTextEdit::textChanged, this, &ComposerTextView::documentChanged);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ComposerTextView::scheduleMeasure);
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, &ComposerTextView::applyTokens);
    applyTokens();
}

// ---- the text ----

void ComposerTextView::setText(const QString& text) {
    // An input method's composition is left alone: its commit writes the field's text back.
    if (text == m_text || isComposing()) {
        return;
    }
    // One edit block over the whole text, never setPlainText, which would wipe the undo history.
    QScopedValueRollback applying(m_applying, true);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool ComposerTextView::isComposing() const {
    const QTextLayout* layout = textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

void ComposerTextView::documentChanged() {
    // The raw text keeps no-break spaces, which toPlainText() would turn into plain spaces; only the
    // paragraph separators between blocks become line feeds.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    if (text == m_text) {
        return;
    }
    const bool wasEmpty = m_text.isEmpty();
    m_text = text;
    if (wasEmpty != m_text.isEmpty() && !placeholderText().isEmpty()) {
        // The placeholder's lines come or go: the height follows them.
        scheduleMeasure();
    }
    if (!m_applying) {
        emit textEdited(m_text);
    }
}

void ComposerTextView::setPlaceholder(const QString& text) {
    if (text != placeholderText()) {
        setPlaceholderText(text);
        scheduleMeasure();
    }
}

// ---- keys ----

bool ComposerTextView::event(QEvent* event) {
    // Keys the field routes itself are not given away to shortcuts of the window.
    if (event->type() == QEvent::ShortcutOverride && !isComposing()) {
        const QKeyCombination pressed = pressedKey(static_cast<QKeyEvent*>(event));
        if (returnAction(pressed) != ReturnAction::none || commandKeyOf(pressed)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

ComposerTextView::ReturnAction ComposerTextView::returnAction(QKeyCombination pressed) const {
    if (!isReturn(pressed)) {
        return ReturnAction::none;
    }
    if (pressed == shortcut(ShortcutAction::send)) {
        return m_sendWithReturn ? ReturnAction::send : ReturnAction::newLine;
    }
    if (pressed == shortcut(ShortcutAction::sendAlternate)) {
        return ReturnAction::send;
    }
    if (pressed == shortcut(ShortcutAction::newLine) || pressed == QKeyCombination(Qt::ALT, Qt::Key_Return)) {
        return ReturnAction::newLine;
    }
    return ReturnAction::none;
}

bool ComposerTextView::offerCommandKey(QKeyCombination pressed) {
    const std::optional<ComposerCommandKey> key = commandKeyOf(pressed);
    return key && m_commandKeyHandler && m_commandKeyHandler(*key);
}

void ComposerTextView::keyPressEvent(QKeyEvent* event) {
    if (isComposing()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QKeyCombination pressed = pressedKey(event);
    if (offerCommandKey(pressed)) {
        event->accept();
        return;
    }
    switch (returnAction(pressed)) {
    case ReturnAction::send:
        event->accept();
        emit sendRequested();
        return;
    case ReturnAction::newLine:
        event->accept();
        insertLineBreak();
        return;
    case ReturnAction::none:
        break;
    }
    if (isReturn(pressed) || pressed.key() == Qt::Key_Escape) {
        // Other Return combinations do nothing here; Escape goes on to the parents (a dialog closes).
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ComposerTextView::insertLineBreak() {
    // A line feed, a new block: not the line separator Qt inserts for Shift+Return.
    textCursor().insertText(QStringLiteral("\n"));
    ensureCursorVisible();
}

// ---- focus ----

void ComposerTextView::requestFocus() {
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void ComposerTextView::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    scheduleMeasure();
    if (!m_askedFocusOnShow) {
        m_askedFocusOnShow = true;
        requestFocus();
    }
}

// ---- height ----

int ComposerTextView::displayHeight() const {
    return std::clamp(int(std::ceil(m_contentHeight)), minimumHeight, maximumHeight);
}

QSize ComposerTextView::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), displayHeight()};
}

QSize ComposerTextView::minimumSizeHint() const {
    return {QPlainTextEdit::minimumSizeHint().width(), displayHeight()};
}

void ComposerTextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // The document's layout lays the text out again for a new width without announcing a new size.
    if (viewport()->width() != m_measuredWidth) {
        scheduleMeasure();
    }
}

void ComposerTextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        scheduleMeasure();
    }
}

void ComposerTextView::scheduleMeasure() {
    // Measured once the current layout pass is over, however many changes announced it.
    if (m_measurePending) {
        return;
    }
    m_measurePending = true;
    QMetaObject::invokeMethod(this, &ComposerTextView::measure, Qt::QueuedConnection);
}

void ComposerTextView::measure() {
    m_measurePending = false;
    m_measuredWidth = viewport()->width();
    // Blocks are summed only until the maximum is passed: the rest scrolls, and the document's
    // layout need not lay out a long text it does not show.
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const qreal available = maximumHeight - 2 * verticalInset;
    qreal textHeight = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && textHeight < available;
         block = block.next()) {
        textHeight += layout->blockBoundingRect(block).height();
    }
    if (document()->isEmpty() && !placeholderText().isEmpty()) {
        // Drawn by QPlainTextEdit word-wrapped across the viewport.
        const QRect lines =
            fontMetrics().boundingRect(QRect(0, 0, std::max(m_measuredWidth, 1), maximumHeight),
                                       Qt::AlignTop | Qt::TextWordWrap, placeholderText());
        textHeight = std::max<qreal>(textHeight, lines.height());
    }
    const qreal height = std::min<qreal>(std::ceil(textHeight) + 2 * verticalInset, maximumHeight);
    if (std::abs(height - m_contentHeight) <= 0.5) {
        return;
    }
    const int shown = displayHeight();
    m_contentHeight = height;
    if (displayHeight() != shown) {
        updateGeometry();
    }
    emit contentHeightChanged(m_contentHeight);
}

// ---- paste and drop ----

bool ComposerTextView::canInsertFromMimeData(const QMimeData* source) const {
    return source && (source->hasUrls() || source->hasText() || source->hasHtml() || hasImageData(*source));
}

void ComposerTextView::insertFromMimeData(const QMimeData* source) {
    if (!source) {
        return;
    }
    // Files copied in a file manager, even when their names come along as text.
    if (const QList<QUrl> files = localFiles(*source); !files.isEmpty()) {
        emit filesAdded(files);
        return;
    }
    if (hasOwnText(*source)) {
        insertPlainText(source->text());
    } else if (source->hasUrls()) {
        insertPlainText(urlsAsText(source->urls()));
    } else if (const QByteArray png = pastedPNG(*source); !png.isEmpty()) {
        emit dataPasted(png, pastedImageName());
        return;
    } else if (source->hasHtml()) {
        // Formatted text without a plain version: its text only.
        insertPlainText(QTextDocumentFragment::fromHtml(source->html()).toPlainText());
    }
    ensureCursorVisible();
}

void ComposerTextView::setDropTargeted(bool targeted) {
    if (targeted != m_dropTargeted) {
        m_dropTargeted = targeted;
        emit dropTargetedChanged(targeted);
    }
}

void ComposerTextView::dragEnterEvent(QDragEnterEvent* event) {
    // A selection dragged within the field moves as in any text field.
    if (event->source() == this) {
        QPlainTextEdit::dragEnterEvent(event);
        return;
    }
    if (!acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void ComposerTextView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() == this) {
        QPlainTextEdit::dragMoveEvent(event);
        return;
    }
    if (acceptsDrop(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ComposerTextView::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropTargeted(false);
    QPlainTextEdit::dragLeaveEvent(event);
}

void ComposerTextView::dropEvent(QDropEvent* event) {
    setDropTargeted(false);
    if (event->source() == this) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    const bool taken = event->mimeData() &&
                       loadDroppedFileURLs(
                           *event->mimeData(), [this](const QList<QUrl>& files) { emit filesAdded(files); },
                           [this](const QString& text) { emit textDropped(text); });
    if (taken) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

// ---- appearance ----

void ComposerTextView::applyTokens() {
    const DesignTokens& tokens = DesignTokens::shared();
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, tokens.color(ColorRole::text));
    colors.setColor(QPalette::PlaceholderText, tokens.color(ColorRole::muted));
    setPalette(colors);
}

} // namespace parlane

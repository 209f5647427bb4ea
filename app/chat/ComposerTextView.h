#pragma once
// ComposerTextView: the composer's text field. A plain-text editor that grows with its text, routes
// Return, Tab, the arrows and Escape (offering them to the command list first), turns pasted and
// dropped files and images into attachments, and keeps every change undoable.
//
// How the composer drives it (main thread only):
// - Draft, both ways. `textEdited` carries the text after every change the owner makes (typing,
//   paste, cut, undo, redo, an input method's commit); the composer writes it to the chat's draft.
//   When the draft changes elsewhere (sent, a command chosen, a prompt inserted, dictation), the
//   composer calls `setText`, which does nothing when the text is already that, or while an input
//   method is composing; otherwise it replaces the text as one undoable edit (Ctrl+Z gives back what
//   was there) and emits no `textEdited`.
// - Keys, from `AppShortcuts`. Nothing is intercepted while an input method composes. Up, Down, Tab,
//   Escape and the send key (Return; the keypad's Enter is Return) go first to the command key
//   handler; when it returns true the key is used up. Otherwise: Return emits `sendRequested` when
//   `sendWithReturn` is on, else breaks the line; the alternate send key (Ctrl+Return) always emits
//   `sendRequested`; the new-line key (Shift+Return) and Alt+Return always break the line; Tab,
//   the arrows do what a text field does; an Escape not taken goes on to the parent widgets. The
//   composer decides whether a send request sends (`ChatViewModel::canSend`). The stop key
//   (Ctrl+.) is the composer's own shortcut: this view leaves it alone.
// - Attachments. Pasted local files (all of the clipboard's URLs) → `filesAdded` with the list;
//   otherwise pasted text goes in as plain text (a text wins over an image); other URLs go in as
//   text; PNG data → `dataPasted` with `pastedImageName()`; any other image is converted to PNG
//   first. A drop from outside goes through `loadDroppedFileURLs`: each local file → `filesAdded`
//   with one URL, a dropped text → `textDropped` (the composer appends it to the draft). Moving a
//   selection inside the field is the field's own affair. `dropTargetedChanged` follows a drag that
//   the field would accept while it hovers.
// - Height. `contentHeight` is the text's height plus the two 2-pixel insets, measured from the
//   document's layout after every change of the text, of the width and of the font, and announced
//   only when it moves by more than half a pixel. It is exact up to `maximumHeight` and stops there
//   (a taller text scrolls). `sizeHint` gives it clamped to [minimumHeight, maximumHeight], so a
//   layout shows the field at that height; a composer that animates the change may instead set the
//   height itself from `contentHeightChanged`.
// - Focus. `requestFocus` takes the keyboard focus on the next turn of the event loop; the composer
//   calls it at each change of the window's focus counter. The field asks once by itself when first
//   shown.
// - Placeholder: `setPlaceholderText` (drawn while the text is empty, in the muted colour).
#include "chat/ComposerCommandKey.h"

#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QUrl>

#include <functional>

namespace parlane {

class ComposerTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 22;
    static constexpr int maximumHeight = 220;
    // Above and below the text; the text runs from edge to edge horizontally.
    static constexpr int verticalInset = 2;
    static constexpr qreal fontSize = 14;

    // The file name of a pasted image: "image-collee.png".
    static QString pastedImageName();

    // True when the key was used by the command list and the field must not act on it.
    using CommandKeyHandler = std::function<bool(ComposerCommandKey)>;

    explicit ComposerTextView(QWidget* parent = nullptr);

    // ---- the text ----
    // The text as the owner sees it: lines joined by line feeds, no-break spaces kept.
    const QString& text() const { return m_text; }
    // Replaces the text as one undoable edit, the caret after it; see the header comment.
    void setText(const QString& text);
    // An input method is composing (its preedit is shown and not yet part of the text).
    bool isComposing() const;

    // ---- keys ----
    bool sendWithReturn() const { return m_sendWithReturn; }
    void setSendWithReturn(bool on) { m_sendWithReturn = on; }
    void setCommandKeyHandler(CommandKeyHandler handler) { m_commandKeyHandler = std::move(handler); }

    // ---- focus ----
    void requestFocus();

    // The hint drawn while the text is empty. It wraps as the text does, and the field is as tall as
    // its lines: a narrow composer shows all of it rather than cutting its last words.
    void setPlaceholder(const QString& text);

    // ---- height ----
    qreal contentHeight() const { return m_contentHeight; }
    // contentHeight clamped to [minimumHeight, maximumHeight].
    int displayHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textEdited(const QString& text);
    void sendRequested();
    void filesAdded(const QList<QUrl>& files);
    void dataPasted(const QByteArray& data, const QString& fileName);
    void textDropped(const QString& text);
    void contentHeightChanged(qreal height);
    void dropTargetedChanged(bool targeted);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class ReturnAction { none, send, newLine };

    ReturnAction returnAction(QKeyCombination pressed) const;
    bool offerCommandKey(QKeyCombination pressed);
    void insertLineBreak();
    void documentChanged();
    void scheduleMeasure();
    void measure();
    void setDropTargeted(bool targeted);
    void applyTokens();

    QString m_text;
    bool m_applying = false;
    bool m_sendWithReturn = true;
    CommandKeyHandler m_commandKeyHandler;
    qreal m_contentHeight = minimumHeight;
    int m_measuredWidth = -1;
    bool m_measurePending = false;
    bool m_askedFocusOnShow = false;
    bool m_dropTargeted = false;
};

} // namespace parlane

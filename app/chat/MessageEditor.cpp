/*
 * Wraps a plain text edit in a painted bubble with a cancel and a send button. Each text change
 * refreshes the send button and refits the height, and a busy change refreshes the button too.
 * Buttons and keys end in the same two signals, cancelled and sent; the editor neither closes nor
 * clears itself, which is left to whoever listens. The keys are caught by an event filter on the
 * text edit, since that is the widget with the focus.
 */
#include "chat/MessageEditor.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/TokenPalette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr int kMessageEditorButtonHeight = 28;

// Spaces, tabs and line breaks alone count as blank; the trimming is for this test and does not
// alter what is sent.
bool messageEditorIsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

MessageEditor::MessageEditor(qreal fontSize, QWidget* parent)
    : QWidget(parent)
    , m_text(new QPlainTextEdit(this))
    , m_cancel(new QPushButton(QStringLiteral("Annuler"), this))
    , m_send(new QPushButton(QStringLiteral("Envoyer"), this)) {
    setObjectName(QStringLiteral("message-editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(8);

    m_text->setObjectName(QStringLiteral("message-editor-text"));
    m_text->setAccessibleName(QStringLiteral("Modifier le message"));
    m_text->setFrameShape(QFrame::NoFrame);
    // The frame, viewport and widget backgrounds are all turned off so that the bubble drawn in
    // paintEvent shows through behind the text.
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setAutoFillBackground(false);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Tab moves on to the buttons instead of typing a tab character.
    m_text->setTabChangesFocus(true);
    m_text->installEventFilter(this);
    setFontSize(fontSize);
    column->addWidget(m_text);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    for (QPushButton* button : {m_cancel, m_send}) {
        button->setFont(DesignTokens::font(FontRole::label));
        button->setCursor(Qt::PointingHandCursor);
        // Inside a dialog, a push button with auto-default could be triggered by Return; here only
        // a click or the button's own keys press it.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    m_cancel->setObjectName(QStringLiteral("message-editor-cancel"));
    m_send->setObjectName(QStringLiteral("message-editor-send"));
    FormControls::styleSecondaryButton(m_cancel, kMessageEditorButtonHeight);
    FormControls::stylePrimaryButton(m_send, kMessageEditorButtonHeight);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &MessageEditor::cancelled);
    connect(m_send, &QPushButton::clicked, this, &MessageEditor::send);
    // setText passes through here as well, so filling the editor from code needs no extra refresh.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        updateSendButton();
        fitTextHeight();
    });
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, &MessageEditor::applyTokens);
    applyTokens();
    // The text is still empty at this point, so the send button starts out disabled.
    updateSendButton();
}

QString MessageEditor::text() const {
    return m_text->toPlainText();
}

void MessageEditor::setText(const QString& text) {
    m_text->setPlainText(text);
    // setPlainText leaves the cursor at the start; editing goes on from the end.
    m_text->moveCursor(QTextCursor::End);
}

void MessageEditor::setFontSize(qreal fontSize) {
    m_text->setFont(DesignTokens::uiFont(fontSize));
    // The height is computed from the font's line spacing, so a new font needs a new fit even when
    // the text stays the same.
    fitTextHeight();
}

void MessageEditor::setBusy(bool busy) {
    m_busy = busy;
    updateSendButton();
}

bool MessageEditor::canSend() const {
    return !m_busy && !messageEditorIsBlank(text());
}

void MessageEditor::updateSendButton() {
    m_send->setEnabled(canSend());
}

// Checks again because Ctrl+Return arrives here without passing through the button, whose disabled
// state would not stop it.
void MessageEditor::send() {
    if (!canSend()) {
        return;
    }
    emit sent(text());
}

void MessageEditor::fitTextHeight() {
    // As tall as the text, within the editor's bounds; beyond them the text scrolls.
    const QTextDocument* document = m_text->document();
    const int lines = std::max(1, document->lineCount());
    const qreal lineHeight = QFontMetricsF(m_text->font()).lineSpacing();
    // With a line spacing of 17 and a document margin of 4, one line wants 17 + 8 + 4 = 29 and
    // gets the minimum of 60, ten lines get their 182, and twenty want 352 but stop at 260.
    const int wanted = int(std::ceil(lines * lineHeight + 2 * document->documentMargin())) + 4;
    m_text->setFixedHeight(std::clamp(wanted, minimumTextHeight, maximumTextHeight));
}

// The text colour is stored in the palette and has to be set again for a new scheme; the bubble's
// colours are read at each paint, so a repaint is enough for them.
void MessageEditor::applyTokens() {
    TokenPalette::tint(m_text, QPalette::Text, ColorRole::text);
    update();
}

void MessageEditor::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, tokens.color(ColorRole::userBubble));
    QColor outline = tokens.color(ColorRole::accent);
    outline.setAlphaF(0.55f);
    painter.setPen(QPen(outline, 1));
    // The half-pixel inset keeps the 1 px outline wholly inside the widget, where a line centred
    // on the edge would lose its outer half. The radius shrinks by the same amount to stay
    // parallel to the fill.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

bool MessageEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            emit cancelled();
            return true;
        }
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Return without Ctrl falls through and starts a new line. With Ctrl the key is consumed
        // even when send refuses, so no line break slips into the text.
        if (isReturn && key->modifiers().testFlag(Qt::ControlModifier)) {
            send();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace parlane
